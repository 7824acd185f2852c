#pragma once

#include "transfer/Crc32.h"

#include <QString>

class frmCancelSend;
class frmTerminal;
struct Services;

// The disk-image transfers: a whole file or a range of tracks sent, a file received.
class Transfers {
public:
    Transfers(frmTerminal& window, Services& services, frmCancelSend& status);

    void SendWholeFile();
    void SendTrackRange();
    void ReceiveFile();
    // The program is ending: a running transfer closes its file and leaves quietly.
    void abandon() {}

    Crc32& crc() { return m_crc; }

private:
    frmTerminal& m_window;
    Services& m_s;
    frmCancelSend& m_status;
    Crc32 m_crc;
};
