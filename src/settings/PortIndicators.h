#pragma once

// The main window's indicators of the port, which the Properties dialog updates when
// OK reopens the port or fails to.
class PortIndicators {
  public:
    virtual ~PortIndicators() = default;
    // The check mark of Port Open and the send and receive controls.
    virtual void showTransferControls(bool open) = 0;
    // Every indicator of the port (picture, panels, clock, commands) from the port.
    virtual void showPortState() = 0;
};
