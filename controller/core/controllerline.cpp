/*
 * Puts a port into the controller's fixed line format with every hardware and software handshake
 * off; read time-outs stay with each caller.
 */
#include "controller/core/controllerline.h"

#include "serialport/core/serport.h"

void ApplyControllerLineSettings(TSerPort& port) {
  port.SetBaudRate(br115200);
  port.SetDataBits(dbEight);
  port.Parity().SetBits(prNone);
  port.SetStopBits(sbOneStopBit);
  TSerFlowControl& flow = port.FlowControl();
  flow.SetOutCTSFlow(false);
  flow.SetOutDSRFlow(false);
  flow.SetXonXoffOut(false);
  flow.SetXonXoffIn(false);
  flow.SetControlDTR(dtrDisable);
  flow.SetControlRTS(rtsDisable);
  port.SetEvents(TSerEvents::All());
}
