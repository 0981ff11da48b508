#pragma once
// The controller's line: 115200 baud, 8 data bits, no parity, 1 stop bit,
// no flow control, DTR and RTS off, all ten line events. Both the main
// window's command port and the read-out window's port use it; each sets its
// own read time-outs.

class TSerPort;

void ApplyControllerLineSettings(TSerPort& port);
