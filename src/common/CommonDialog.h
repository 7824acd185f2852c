#pragma once

#include <QString>
#include <QStringList>

class Prompts;

// The main window's file dialog as the commands set it up: title, a filter in the
// "Desc (*.X)|*.x|..." form, flags and cancel behaviour. It is shown through Prompts.
class CommonDialog {
  public:
    explicit CommonDialog(Prompts& prompts) : m_prompts(prompts) {}

    QString DialogTitle;
    QString Filter;
    QString FileName;  // full path after a choice
    QString FileTitle; // the chosen file's name without its folder
    QString InitDir;   // the folder the dialog opens in
    bool CancelError = false;
    int Flags = 0;
    // The Flags bit that lets only existing files be chosen.
    static constexpr int kFileMustExist = 0x1000;

    // False when the user cancelled (the dialog's cancel error).
    bool ShowOpen() { return show(false); }
    bool ShowSave() { return show(true); }

    // "Log Files (*.LOG)|*.log|All Files (*.*)|*.*" in Qt's form; patterns match in
    // any case and *.* matches every file, also one without a dot.
    static QStringList toQtFilters(const QString& filter);

  private:
    bool show(bool save);
    Prompts& m_prompts;
};
