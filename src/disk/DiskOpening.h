#pragma once

#include "common/Language.h"
#include "disk/DiskArchives.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Prompts;
class QThread;

namespace disksource {
// The disk image a file stands for, as Send and Look Inside both take it.
struct Source {
    bool plain = true; // the file is the image: read it from the file
    QString member;    // otherwise the image's name in the packing
    QByteArray bytes;  // and its bytes
};

// The words for why no image could be had.
QString describe(const diskarchive::Failure& failure, Language language);
} // namespace disksource

// Opens the image a file stands for without holding up the window: the file's kind is
// read, and a packing listed and unpacked, on a thread of its own; a pick list, when it
// holds several images, is asked on the window's thread. One pass reads the list and
// the image wanted (or the first), so a single image is unpacked once.
class DiskOpening final : public QObject {
    Q_OBJECT
  public:
    struct Request {
        QString path;
        QString member;    // picks an image by name without asking
        QString shownName; // names the file in the question
    };
    using Done = std::function<void(std::optional<disksource::Source>)>;
    DiskOpening(Request request, Prompts& prompts, Language language, QObject* parent = nullptr);
    // Stops the thread and waits for it (it leaves within one piece of work).
    ~DiskOpening() override;

    // `unpacking` is called once the file turns out to be a packing (work that may take a
    // while: show it); `done` with the source, or nothing when the user cancelled or,
    // after saying why, no image can be had. Both on the window's thread.
    void start(std::function<void()> unpacking, Done done);
    // Ends it at once: `done` is called with nothing; the thread leaves at its next check.
    void cancel();
    bool running() const { return m_done != nullptr; }

  private:
    struct Outcome {
        bool plain = false;
        std::optional<diskarchive::Scan> scan;
        std::optional<QByteArray> bytes;
        diskarchive::Failure failure;
    };
    void runOnThread(std::function<Outcome(const diskarchive::Stop&)> work,
                     void (DiskOpening::*then)(const Outcome&));
    void scanned(const Outcome& outcome);
    void unpacked(const Outcome& outcome);
    void finish(std::optional<disksource::Source> source);
    void failed(const diskarchive::Failure& failure);

    Request m_request;
    Prompts& m_prompts;
    Language m_language;
    diskarchive::Kind m_kind = diskarchive::Kind::Plain;
    diskarchive::Image m_picked;
    std::function<void()> m_unpacking;
    Done m_done;
    std::shared_ptr<diskarchive::Stop> m_stop;
    std::unique_ptr<QThread> m_thread;
};
