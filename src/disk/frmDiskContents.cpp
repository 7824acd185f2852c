/*
 * Shows the files and check findings of a disk image in a dialog, and copies a chosen file out.
 * load gets the image bytes, either from the file or as already unpacked, and hands them to fill.
 * fill parses them, builds the tree and the findings list, and keeps the bytes and the parsed
 * volume. Each tree item carries the index of its entry in the volume, through which selectedFile
 * and saveSelected find the entry again, so saving needs a successful load first.
 */
#include "frmDiskContents.h"

#include "common/Prompts.h"
#include "disk/DiskFiles.h"
#include "disk/DiskInfo.h"
#include "text/Texts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data role that holds the entry's index into m_volume->entries, stored on the name column.
constexpr int kEntryRole = Qt::UserRole;
// Column order matches the header labels set in the constructor.
enum Column { kName, kSize, kDate, kProtection, kCheck, kComment };
} // namespace

frmDiskContents::frmDiskContents(Prompts& prompts, Language language, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_language(language) {
    setObjectName(QStringLiteral("frmDiskContents"));
    auto* layout = new QVBoxLayout(this);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(lblSummary);

    lblFiles = new QLabel(text(T::ContentsFiles), this);
    tvwFiles = new QTreeWidget(this);
    tvwFiles->setObjectName(QStringLiteral("tvwFiles"));
    tvwFiles->setHeaderLabels({text(T::ContentsName), text(T::ContentsSize), text(T::ContentsDate),
                               text(T::ContentsProtection), text(T::ContentsCheck),
                               text(T::ContentsComment)});
    // Every column as wide as what it holds: a deep path scrolls sideways, never cut.
    tvwFiles->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column, the comment, also takes any width left over.
    tvwFiles->header()->setStretchLastSection(true);
    tvwFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tvwFiles->setUniformRowHeights(true);
    lblFiles->setBuddy(tvwFiles);
    layout->addWidget(lblFiles);
    layout->addWidget(tvwFiles, 3);

    lblFindings = new QLabel(text(T::ContentsFindings), this);
    lstFindings = new QListWidget(this);
    lstFindings->setObjectName(QStringLiteral("lstFindings"));
    lblFindings->setBuddy(lstFindings);
    layout->addWidget(lblFindings);
    layout->addWidget(lstFindings, 1);

    lblSaved = new QLabel(this);
    lblSaved->setObjectName(QStringLiteral("lblSaved"));
    lblSaved->setWordWrap(true);
    lblSaved->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(lblSaved);

    auto* buttons = new QDialogButtonBox(this);
    cmdSaveAs = buttons->addButton(text(T::ContentsSaveAs), QDialogButtonBox::ActionRole);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    cmdClose = buttons->addButton(text(T::ContentsClose), QDialogButtonBox::RejectRole);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(buttons);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmDiskContents::saveSelected);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Save follows the selection however it changed; Return on a file saves it.
    connect(tvwFiles, &QTreeWidget::currentItemChanged, this,
            [this] { cmdSaveAs->setEnabled(selectedFile() != nullptr); });
    connect(tvwFiles, &QTreeWidget::itemActivated, this, [this] {
        if (selectedFile())
            saveSelected();
    });
    // Nothing is selected until load fills the tree.
    cmdSaveAs->setEnabled(false);
    // Return belongs to the list (it saves the file there), not to a default button that
    // would save a second time.
    cmdSaveAs->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    resize(640, 520);
}

QString frmDiskContents::text(T id) const {
    return texts::get(id, m_language);
}

bool frmDiskContents::load(const QString& path, const disksource::Source& source) {
    // A packed image already has its bytes; the title names it as the file name, " > ", then the
    // image's name.
    if (!source.plain)
        return fill(source.bytes, path,
                    QFileInfo(path).fileName() + QStringLiteral(" > ") + source.member);
    QString error;
    const auto image = diskfiles::readImage(path, m_language, &error);
    if (!image) {
        m_prompts.warning(error);
        return false;
    }
    return fill(*image, path, QFileInfo(path).fileName());
}

bool frmDiskContents::fill(const QByteArray& image, const QString& path, const QString& shownName) {
    const auto disk = diskinfo::read(image);
    // Also refused when the image parses but holds no file system. Until this check passes, the
    // previous path, image and volume stay as they were.
    if (!disk || !disk->filesystem) {
        m_prompts.warning(text(T::ContentsNoFilesystem).arg(path));
        return false;
    }
    m_path = path;
    m_image = image;
    m_volume = disk->filesystem;
    setWindowTitle(text(T::ContentsTitle).arg(shownName));
    lblSummary->setText(diskinfo::describe(*disk, m_language));
    // The header blocks named as owners of findings; an entry whose header block is among them is
    // marked damaged.
    QSet<int> damaged;
    for (const adf::Finding& f : m_volume->findings)
        damaged.insert(f.owner);

    tvwFiles->clear();
    // Sizes use the grouping of the dialog's language: 12345 reads 12.345 in German and 12,345
    // otherwise.
    const QLocale numbers(m_language == Language::German ? QLocale::German : QLocale::English);
    QList<QTreeWidgetItem*> parents; // the open folder at each depth
    for (qsizetype i = 0; i < m_volume->entries.size(); ++i) {
        const adf::Entry& e = m_volume->entries[i];
        // Entries come in tree order with a depth, and parents[d] is the last folder seen at depth
        // d. Example: folder A at depth 0 makes parents [A], and a file at depth 1 goes under A;
        // the next depth-0 entry gets no parent and cuts parents back to empty. A depth beyond the
        // open folders puts the entry at top level.
        QTreeWidgetItem* parent =
            e.depth > 0 && e.depth <= parents.size() ? parents[e.depth - 1] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvwFiles);
        // Folders get a trailing slash.
        item->setText(kName,
                      diskinfo::visibleName(e.rawName) +
                          (e.kind == adf::Entry::Kind::Folder ? QStringLiteral("/") : QString()));
        if (e.kind == adf::Entry::Kind::File) {
            item->setText(kSize, numbers.toString(e.size));
            item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
        }
        if (e.date.isValid())
            item->setText(kDate, e.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        item->setText(kProtection, diskfiles::protectionText(e.protection));
        if (damaged.contains(e.headerBlock)) {
            item->setText(kCheck, text(T::ContentsDamaged));
            item->setIcon(kName, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
        item->setText(kComment, e.comment);
        item->setData(kName, kEntryRole, qlonglong(i));
        // Drops the folders at this depth or deeper, so only this entry's ancestors stay; a folder
        // then becomes the parent for the depth below it.
        parents.resize(e.depth);
        if (e.kind == adf::Entry::Kind::Folder)
            parents.append(item);
    }
    tvwFiles->expandAll();

    lstFindings->clear();
    if (m_volume->findings.isEmpty())
        lstFindings->addItem(text(T::ContentsNoFindings));
    for (const adf::Finding& f : m_volume->findings)
        lstFindings->addItem(diskinfo::describeFinding(f, *m_volume, m_language));
    lblSaved->clear();
    // Selecting the first row enables Save, through currentItemChanged, when that row is a file.
    if (tvwFiles->topLevelItemCount() > 0)
        tvwFiles->setCurrentItem(tvwFiles->topLevelItem(0));
    tvwFiles->setFocus();
    return true;
}

// The entry behind the current row, and only when it is a file. A folder, an index outside the
// entries or no loaded volume gives nullptr.
const adf::Entry* frmDiskContents::selectedFile() const {
    const QTreeWidgetItem* item = tvwFiles->currentItem();
    if (!item || !m_volume)
        return nullptr;
    const qlonglong i = item->data(0, kEntryRole).toLongLong();
    if (i < 0 || i >= m_volume->entries.size())
        return nullptr;
    const adf::Entry& e = m_volume->entries[i];
    return e.kind == adf::Entry::Kind::File ? &e : nullptr;
}

void frmDiskContents::saveSelected() {
    const adf::Entry* e = selectedFile();
    if (!e) {
        m_prompts.warning(text(T::ContentsPickFile));
        return;
    }
    // The save dialog starts in the folder of the image file, with the entry's name made fit for
    // the PC.
    const QString folder = QFileInfo(m_path).absolutePath();
    FileRequest request;
    request.save = true;
    request.title = text(T::ContentsSaveTitle);
    request.fileName = diskfiles::pcFileName(e->rawName);
    request.directory = folder;
    const FileAnswer answer = m_prompts.chooseFile(request);
    if (answer.cancelled || answer.path.isEmpty())
        return;
    // The file dialog is gone: the focus comes back here, not to the main window.
    const auto backHere = qScopeGuard([this] {
        activateWindow();
        tvwFiles->setFocus();
    });
    const QFileInfo target(answer.path);
    // isSymLink also catches a link whose target is missing, which exists() reports as false.
    if (target.exists() || target.isSymLink()) {
        // Only a regular file is replaced, and only when the user says so.
        if (!target.isFile()) {
            m_prompts.warning(text(T::NotARegularFile).arg(answer.path));
            return;
        }
        if (m_prompts.question(text(T::ReplaceFile) + target.fileName() + u'?', MsgButtons::YesNo,
                               {}, MsgResult::No) != MsgResult::Yes)
            return;
    }
    const QByteArray bytes = adf::fileData(m_image, *m_volume, *e);
    // A link to a regular file keeps the link, and the file it points to is replaced. QSaveFile
    // writes elsewhere first and puts the file in place only on commit, so a failed write leaves
    // the old file.
    QSaveFile out(target.isSymLink() ? target.canonicalFilePath() : answer.path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_prompts.warning(text(T::ContentsCannotSave).arg(answer.path, out.errorString()));
        return;
    }
    lblSaved->setText(text(T::ContentsSaved)
                          .arg(e->path, QDir::toNativeSeparators(answer.path))
                          .arg(bytes.size()));
    // The findings whose owner is this file's header block; if there are any, the copy may be
    // wrong and the user is told which.
    QList<adf::Finding> own;
    for (const adf::Finding& f : m_volume->findings) {
        if (f.owner == e->headerBlock)
            own << f;
    }
    if (!own.isEmpty())
        m_prompts.warning(text(T::ContentsSavedDamaged)
                              .arg(e->path, QDir::toNativeSeparators(answer.path),
                                   diskinfo::describeFindings(own, m_language)));
    else if (bytes.size() != e->size)
        m_prompts.warning(text(T::ContentsPartly).arg(bytes.size()).arg(e->size));
}
