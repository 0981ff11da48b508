/*
 * Implements the four option objects of a port. Every setter goes through a per-class Change that
 * ignores an unchanged value, stores a new one and, when the object belongs to a port, calls that
 * port's matching Apply method: ApplyTimeouts for time-outs, ApplyDCB for flow control and parity,
 * ApplyBuffer for queue sizes. Assign copies the fields without calling the port, so whoever
 * copies a whole object applies it once afterwards, as the port's SetTimeouts, SetParity,
 * SetFlowControl and SetBuffer do.
 */
#include "serialport/core/seroptions.h"

#include "serialport/core/serport.h"

// ---------------------------------------------------------------------------
// Option objects

void TSerTimeouts::Assign(const TSerTimeouts& s) {
  readInterval_ = s.readInterval_;
  readTotalMultiplier_ = s.readTotalMultiplier_;
  readTotalConstant_ = s.readTotalConstant_;
  writeTotalMultiplier_ = s.writeTotalMultiplier_;
  writeTotalConstant_ = s.writeTotalConstant_;
}

// An ESerPort from the apply call propagates after the new value is stored, so the object may then
// hold a value the device has not taken.
void TSerTimeouts::Change(int32_t& field, int32_t value) {
  if (field == value) return;
  field = value;
  if (port_) port_->ApplyTimeouts();
}

void TSerTimeouts::SetReadInterval(int32_t v) { Change(readInterval_, v); }
void TSerTimeouts::SetReadTotalMultiplier(int32_t v) { Change(readTotalMultiplier_, v); }
void TSerTimeouts::SetReadTotalConstant(int32_t v) { Change(readTotalConstant_, v); }
void TSerTimeouts::SetWriteTotalMultiplier(int32_t v) { Change(writeTotalMultiplier_, v); }
void TSerTimeouts::SetWriteTotalConstant(int32_t v) { Change(writeTotalConstant_, v); }

void TSerFlowControl::Assign(const TSerFlowControl& s) {
  outCTSFlow_ = s.outCTSFlow_;
  outDSRFlow_ = s.outDSRFlow_;
  controlDTR_ = s.controlDTR_;
  controlRTS_ = s.controlRTS_;
  xonXoffOut_ = s.xonXoffOut_;
  xonXoffIn_ = s.xonXoffIn_;
  dsrSensitivity_ = s.dsrSensitivity_;
  txContinueOnXoff_ = s.txContinueOnXoff_;
  xonChar_ = s.xonChar_;
  xoffChar_ = s.xoffChar_;
}

template <typename T>
void TSerFlowControl::Change(T& field, T value) {
  if (field == value) return;
  field = value;
  if (port_) port_->ApplyDCB();
}

// Only ControlRTS, OutCTSFlow and the two Xon/Xoff flags decide the preset; DTR, DSR and the
// characters are ignored. For example, RTS handshake with CTS flow plus XonXoffIn on gives
// fcCustom.
TFlowControl TSerFlowControl::FlowControl() const {
  if (controlRTS_ == rtsHandshake && outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcHardware;
  if (controlRTS_ == rtsDisable && !outCTSFlow_ && xonXoffIn_ && xonXoffOut_) return fcSoftware;
  if (controlRTS_ == rtsDisable && !outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcNone;
  return fcCustom;
}

void TSerFlowControl::SetFlowControl(TFlowControl value) {
  // Fields are written directly, not through Change, so the port is reconfigured once at the end
  // rather than once per field.
  if (value != fcCustom) {
    // Start from the fcNone pattern, then switch on only the fields the chosen preset needs.
    controlRTS_ = rtsDisable;
    outCTSFlow_ = false;
    xonXoffIn_ = false;
    xonXoffOut_ = false;
    if (value == fcHardware) {
      controlRTS_ = rtsHandshake;
      outCTSFlow_ = true;
    } else if (value == fcSoftware) {
      xonXoffIn_ = true;
      xonXoffOut_ = true;
    }
  }
  if (port_) port_->ApplyDCB();
}

void TSerFlowControl::SetOutCTSFlow(bool v) { Change(outCTSFlow_, v); }
void TSerFlowControl::SetOutDSRFlow(bool v) { Change(outDSRFlow_, v); }
void TSerFlowControl::SetControlDTR(TDTRFlowControl v) { Change(controlDTR_, v); }
void TSerFlowControl::SetControlRTS(TRTSFlowControl v) { Change(controlRTS_, v); }
void TSerFlowControl::SetXonXoffOut(bool v) { Change(xonXoffOut_, v); }
void TSerFlowControl::SetXonXoffIn(bool v) { Change(xonXoffIn_, v); }
void TSerFlowControl::SetDSRSensitivity(bool v) { Change(dsrSensitivity_, v); }
void TSerFlowControl::SetTxContinueOnXoff(bool v) { Change(txContinueOnXoff_, v); }
void TSerFlowControl::SetXonChar(char v) { Change(xonChar_, v); }
void TSerFlowControl::SetXoffChar(char v) { Change(xoffChar_, v); }

void TSerParity::Assign(const TSerParity& s) {
  bits_ = s.bits_;
  check_ = s.check_;
  replace_ = s.replace_;
  replaceChar_ = s.replaceChar_;
}

template <typename T>
void TSerParity::Change(T& field, T value) {
  if (field == value) return;
  field = value;
  if (port_) port_->ApplyDCB();
}

void TSerParity::SetBits(TParityBits v) { Change(bits_, v); }
void TSerParity::SetCheck(bool v) { Change(check_, v); }
void TSerParity::SetReplace(bool v) { Change(replace_, v); }
void TSerParity::SetReplaceChar(char v) { Change(replaceChar_, v); }

void TSerBuffer::Assign(const TSerBuffer& s) {
  inputSize_ = s.inputSize_;
  outputSize_ = s.outputSize_;
}

void TSerBuffer::Change(int32_t& field, int32_t value) {
  if (field == value) return;  // compared before an odd size is lowered
  // For example, 7 is stored as 6, while 0 and negative values are stored as given.
  field = (value > 0 && value % 2 == 1) ? value - 1 : value;
  if (port_) port_->ApplyBuffer();
}

void TSerBuffer::SetInputSize(int32_t v) { Change(inputSize_, v); }
void TSerBuffer::SetOutputSize(int32_t v) { Change(outputSize_, v); }
