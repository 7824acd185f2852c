/*
 * Puts an archive failure into words, and ties the worker passes of one opening to the prompts and
 * the caller's callbacks.
 */
#include "DiskOpening.h"

#include "common/Prompts.h"
#include "text/Texts.h"

#include <QThread>

namespace disksource {

// None, Stopped and Unreadable fall through to the generic text, which gives the reason or, when
// the reason is empty, the cut-short text.
QString describe(const diskarchive::Failure& failure, Language language) {
    using What = diskarchive::Failure::What;
    const auto text = [language](T id) { return texts::get(id, language); };
    switch (failure.what) {
    case What::TooLarge:
        return text(T::ArchiveTooLarge).arg(failure.member, failure.path);
    case What::NoImage:
        return text(T::ArchiveNoImage).arg(failure.path);
    case What::NeedsXdms:
        return text(T::DmsNeedsXdms).arg(failure.path);
    case What::None:
    case What::Stopped:
    case What::Unreadable:
        break;
    }
    return text(T::ArchiveUnreadable)
        .arg(failure.path, failure.reason.isEmpty() ? text(T::ArchiveTruncated) : failure.reason);
}

} // namespace disksource

using diskarchive::Failure;

DiskOpening::DiskOpening(Request request, Prompts& prompts, Language language, QObject* parent)
    : QObject(parent), m_request(std::move(request)), m_prompts(prompts), m_language(language),
      m_stop(std::make_shared<diskarchive::Stop>(false)) {}

// The flag is set first so the worker ends soon; the wait keeps the thread from running after this
// object is gone.
DiskOpening::~DiskOpening() {
    m_stop->store(true);
    if (m_thread)
        m_thread->wait();
}

void DiskOpening::start(std::function<void()> unpacking, Done done) {
    m_unpacking = std::move(unpacking);
    m_done = std::move(done);
    const QString path = m_request.path;
    const QString wanted = m_request.member;
    runOnThread(
        [this, path, wanted](const diskarchive::Stop& stop) {
            Outcome outcome;
            // m_kind is written on the worker thread and read in scanned only after this pass's
            // outcome has been posted back.
            m_kind = diskarchive::kindOf(path);
            if (m_kind == diskarchive::Kind::Plain) {
                outcome.plain = true;
                return outcome;
            }
            // Queued so that the unpacking callback runs on this object's thread, only for packed
            // files, while the scan is still going.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_unpacking && running())
                        m_unpacking();
                },
                Qt::QueuedConnection);
            outcome.scan = diskarchive::scan(path, m_kind, wanted, &outcome.failure, &stop);
            return outcome;
        },
        &DiskOpening::scanned);
}

void DiskOpening::runOnThread(std::function<Outcome(const diskarchive::Stop&)> work,
                              void (DiskOpening::*then)(const Outcome&)) {
    if (m_thread)
        m_thread->wait(); // the last piece has handed over its outcome
    const std::shared_ptr<diskarchive::Stop> stop = m_stop;
    // Resetting destroys the previous QThread, which the wait above has let finish; the work is
    // moved in and the flag is held through its own shared_ptr copy.
    m_thread.reset(QThread::create([this, stop, work = std::move(work), then] {
        Outcome outcome = work(*stop);
        // Posted to this object: dropped with it, should it be gone first (its
        // destructor waits for this thread, so it is never gone while this runs).
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome), then] { (this->*then)(outcome); },
            Qt::QueuedConnection);
    }));
    m_thread->start();
}

void DiskOpening::cancel() {
    m_stop->store(true);
    finish(std::nullopt);
}

void DiskOpening::failed(const Failure& failure) {
    // A stop comes from the caller, so it ends without a warning.
    if (failure.what != Failure::What::Stopped)
        m_prompts.warning(disksource::describe(failure, m_language));
    finish(std::nullopt);
}

void DiskOpening::scanned(const Outcome& outcome) {
    // Returns at once unless running() holds, so an outcome that arrives after the opening has
    // ended does nothing.
    if (!running())
        return;
    if (outcome.plain) {
        finish(disksource::Source{});
        return;
    }
    if (!outcome.scan) {
        failed(outcome.failure);
        return;
    }
    const QList<diskarchive::Image>& images = outcome.scan->images;
    qsizetype pick = 0;
    // A member named in the request must match a name exactly. With no name given, a single image
    // is taken at index 0, and several are offered to choose from.
    if (!m_request.member.isEmpty()) {
        pick = -1;
        for (qsizetype i = 0; i < images.size() && pick < 0; ++i)
            pick = images[i].name == m_request.member ? i : -1;
        if (pick < 0) {
            m_prompts.warning(
                texts::get(T::ArchiveMemberGone, m_language).arg(m_request.member, m_request.path));
            finish(std::nullopt);
            return;
        }
    } else if (images.size() > 1) {
        QStringList names;
        for (const diskarchive::Image& image : images)
            names << image.name;
        pick = m_prompts.chooseItem(
            texts::get(T::ArchivePickPrompt, m_language).arg(m_request.shownName),
            texts::get(T::ArchivePickTitle, m_language), names);
        // Cancelled while the list was open, or no pick.
        if (!running() || pick < 0 || pick >= images.size()) {
            finish(std::nullopt);
            return;
        }
    }
    m_picked = images[pick];
    // When the scan already read the chosen image's bytes, they are used as they are and no second
    // pass runs.
    if (outcome.scan->readIndex == m_picked.index) {
        finish(disksource::Source{false, m_picked.name, outcome.scan->bytes});
        return;
    }
    // Copies are captured so that the worker touches none of this object's members.
    const QString path = m_request.path;
    const diskarchive::Kind kind = m_kind;
    const diskarchive::Image picked = m_picked;
    runOnThread(
        [path, kind, picked](const diskarchive::Stop& stop) {
            Outcome outcome;
            outcome.bytes = diskarchive::unpack(path, kind, picked, &outcome.failure, &stop);
            return outcome;
        },
        &DiskOpening::unpacked);
}

void DiskOpening::unpacked(const Outcome& outcome) {
    if (!running())
        return;
    if (!outcome.bytes) {
        failed(outcome.failure);
        return;
    }
    finish(disksource::Source{false, m_picked.name, *outcome.bytes});
}

void DiskOpening::finish(std::optional<disksource::Source> source) {
    // m_done is cleared before the call, so a later cancel, failure or late outcome finds nothing
    // to call, and a callback that ends the opening again does not recurse.
    if (Done done = std::exchange(m_done, nullptr))
        done(std::move(source));
}
