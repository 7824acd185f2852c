#include "Transfers.h"

Transfers::Transfers(frmTerminal& window, Services& services, frmCancelSend& status)
    : m_window(window), m_s(services), m_status(status) {}

void Transfers::SendWholeFile() {}
void Transfers::SendTrackRange() {}
void Transfers::ReceiveFile() {}
