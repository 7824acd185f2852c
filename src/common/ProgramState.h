#pragma once

#include "Language.h"
#include "WaitCycle.h"

#include <QString>

// The program-wide options and flags, owned by main and handed to the windows.
struct ProgramState {
    // Options read from the settings store.
    bool EchoOn = false;
    bool AutoOpen = false;
    Language LanguageOffset = Language::English;
    QString DesignName;

    // True whenever no transfer runs, or the running one has been asked to stop.
    bool TransferCancel = true;
    // True while the receive command reads the port itself.
    bool ReceiveBusy = false;
    // True while a send runs: nothing else may write to the line or change it.
    bool SendBusy = false;
    // Set by an overrun or receive-buffer overflow.
    bool DataLost = false;
    // Set when the program is ending: waiting loops leave, nothing more is asked.
    bool Ending = false;

    // Woken by everything a waiting loop may wait for.
    WakeSource wake;

    void requestCancel() {
        TransferCancel = true;
        wake.poke();
    }
};
