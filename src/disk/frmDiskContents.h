#pragma once

#include "common/Language.h"
#include "disk/AdfVolume.h"
#include "disk/DiskOpening.h"

#include <QByteArray>
#include <QDialog>
#include <memory>
#include <optional>

enum class T : int;
class Prompts;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace diskinfo {
struct Disk;
}

// What a disk image holds: the tree of its files with size, date and protection, the
// findings of the check, and Save File As to copy a file out to the PC.
class frmDiskContents final : public QDialog {
    Q_OBJECT
  public:
    frmDiskContents(Prompts& prompts, Language language, QWidget* parent = nullptr);

    // Shows the image: the file at `path` itself, or the one unpacked from it; false,
    // after saying why, when it holds nothing to show.
    bool load(const QString& path, const disksource::Source& source = {});
    // Asks where to put the selected file and writes its bytes there.
    void saveSelected();
    QString imagePath() const { return m_path; }

    QLabel* lblSummary = nullptr;
    QLabel* lblFiles = nullptr;
    QTreeWidget* tvwFiles = nullptr;
    QLabel* lblFindings = nullptr;
    QListWidget* lstFindings = nullptr;
    QLabel* lblSaved = nullptr; // what the last Save File As did
    QPushButton* cmdSaveAs = nullptr;
    QPushButton* cmdClose = nullptr;

  private:
    QString text(T id) const;
    bool fill(const QByteArray& image, const QString& path, const QString& shownName);
    const adf::Entry* selectedFile() const;

    Prompts& m_prompts;
    Language m_language;
    QString m_path;
    QByteArray m_image;
    std::optional<adf::Volume> m_volume;
};
