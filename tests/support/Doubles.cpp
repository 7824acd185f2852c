/*
 * Each prompt method of the scripted double takes its next answer from its own queue, in call
 * order. When that queue is empty, the call is counted in unexpected and a refusing default is
 * returned. message, chooseFile and chooseItem log the request before answering, so a test can
 * check what was asked even when no answer was scripted. input keeps no such log.
 */
#include "Doubles.h"

MsgResult ScriptedPrompts::message(const MessageRequest& request) {
    // The time comes from the fake clock when one is set; otherwise the entry carries a null
    // QDateTime.
    asked.append({request, clock ? clock->now() : QDateTime()});
    if (onMessage)
        onMessage(request);
    if (answers.empty()) {
        ++unexpected;
        // The default is the least committing button of the set: Ok when it is the only choice,
        // No, Abort, and Cancel for anything else.
        switch (request.buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgResult::Abort;
        default:
            return MsgResult::Cancel;
        }
    }
    const MsgResult r = answers.front();
    answers.pop_front();
    return r;
}

QString ScriptedPrompts::input(const QString&, const QString&, const QString&) {
    if (inputs.empty()) {
        ++unexpected;
        return {};
    }
    const QString r = inputs.front();
    inputs.pop_front();
    return r;
}

FileAnswer ScriptedPrompts::chooseFile(const FileRequest& request) {
    fileRequests.append(request);
    if (files.empty()) {
        ++unexpected;
        return {};
    }
    const FileAnswer r = files.front();
    files.pop_front();
    return r;
}

int ScriptedPrompts::chooseItem(const QString&, const QString&, const QStringList& items) {
    itemRequests.append(items);
    if (choices.empty()) {
        ++unexpected;
        // -1 stands for no item chosen.
        return -1;
    }
    const int r = choices.front();
    choices.pop_front();
    return r;
}

QStringList ScriptedPrompts::messageTexts() const {
    QStringList out;
    for (const Asked& a : asked)
        out << a.request.text;
    return out;
}
