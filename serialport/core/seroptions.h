#pragma once
// The option objects of a serial port: its time-outs, flow control, parity
// and queue sizes.

#include <cstdint>

#include "serialport/core/sertypes.h"

class TCustomSerPort;

// ---------------------------------------------------------------------------
// Option objects. Each belongs to a port, which it tells of every change;
// one made on its own (no port) only stores values, for example to assign
// them to a port in one step.

class TSerTimeouts {
 public:
  explicit TSerTimeouts(TCustomSerPort* port = nullptr) : port_(port) {}
  TSerTimeouts(const TSerTimeouts&) = delete;
  TSerTimeouts& operator=(const TSerTimeouts&) = delete;

  // Copies every field; tells the port nothing.
  void Assign(const TSerTimeouts& source);
  TCustomSerPort* SerPort() const { return port_; }

  // Milliseconds; -1 is the largest value (for ReadInterval: no interval
  // limit, and with both read totals 0: a read returns at once).
  int32_t ReadInterval() const { return readInterval_; }
  int32_t ReadTotalMultiplier() const { return readTotalMultiplier_; }
  int32_t ReadTotalConstant() const { return readTotalConstant_; }
  int32_t WriteTotalMultiplier() const { return writeTotalMultiplier_; }
  int32_t WriteTotalConstant() const { return writeTotalConstant_; }
  void SetReadInterval(int32_t value);
  void SetReadTotalMultiplier(int32_t value);
  void SetReadTotalConstant(int32_t value);
  void SetWriteTotalMultiplier(int32_t value);
  void SetWriteTotalConstant(int32_t value);

 private:
  void Change(int32_t& field, int32_t value);
  TCustomSerPort* const port_;
  int32_t readInterval_ = -1;
  int32_t readTotalMultiplier_ = 0;
  int32_t readTotalConstant_ = 0;
  int32_t writeTotalMultiplier_ = 100;
  int32_t writeTotalConstant_ = 1000;
};

class TSerFlowControl {
 public:
  explicit TSerFlowControl(TCustomSerPort* port = nullptr) : port_(port) {}
  TSerFlowControl(const TSerFlowControl&) = delete;
  TSerFlowControl& operator=(const TSerFlowControl&) = delete;

  void Assign(const TSerFlowControl& source);
  TCustomSerPort* SerPort() const { return port_; }

  // The preset the fields match (fcCustom when none). Writing fcHardware,
  // fcSoftware or fcNone sets ControlRTS, OutCTSFlow and both Xon/Xoff
  // flags to the preset; fcCustom changes nothing. Every write reconfigures
  // the port.
  TFlowControl FlowControl() const;
  void SetFlowControl(TFlowControl value);

  bool OutCTSFlow() const { return outCTSFlow_; }
  bool OutDSRFlow() const { return outDSRFlow_; }
  TDTRFlowControl ControlDTR() const { return controlDTR_; }
  TRTSFlowControl ControlRTS() const { return controlRTS_; }
  bool XonXoffOut() const { return xonXoffOut_; }
  bool XonXoffIn() const { return xonXoffIn_; }
  bool DSRSensitivity() const { return dsrSensitivity_; }
  bool TxContinueOnXoff() const { return txContinueOnXoff_; }
  char XonChar() const { return xonChar_; }
  char XoffChar() const { return xoffChar_; }
  void SetOutCTSFlow(bool value);
  void SetOutDSRFlow(bool value);
  void SetControlDTR(TDTRFlowControl value);
  void SetControlRTS(TRTSFlowControl value);
  void SetXonXoffOut(bool value);
  void SetXonXoffIn(bool value);
  void SetDSRSensitivity(bool value);
  void SetTxContinueOnXoff(bool value);
  void SetXonChar(char value);
  void SetXoffChar(char value);

 private:
  template <typename T>
  void Change(T& field, T value);
  TCustomSerPort* const port_;
  bool outCTSFlow_ = false;
  bool outDSRFlow_ = false;
  TDTRFlowControl controlDTR_ = dtrDisable;
  TRTSFlowControl controlRTS_ = rtsDisable;
  bool xonXoffOut_ = false;
  bool xonXoffIn_ = false;
  bool dsrSensitivity_ = false;
  bool txContinueOnXoff_ = false;
  char xonChar_ = 17;
  char xoffChar_ = 19;
};

class TSerParity {
 public:
  explicit TSerParity(TCustomSerPort* port = nullptr) : port_(port) {}
  TSerParity(const TSerParity&) = delete;
  TSerParity& operator=(const TSerParity&) = delete;

  void Assign(const TSerParity& source);
  TCustomSerPort* SerPort() const { return port_; }

  TParityBits Bits() const { return bits_; }
  bool Check() const { return check_; }      // check received parity, report parity errors
  bool Replace() const { return replace_; }  // with Check: bytes with a parity error become ReplaceChar
  char ReplaceChar() const { return replaceChar_; }
  void SetBits(TParityBits value);
  void SetCheck(bool value);
  void SetReplace(bool value);
  void SetReplaceChar(char value);

 private:
  template <typename T>
  void Change(T& field, T value);
  TCustomSerPort* const port_;
  TParityBits bits_ = prNone;
  bool check_ = false;
  bool replace_ = false;
  char replaceChar_ = 0;
};

class TSerBuffer {
 public:
  explicit TSerBuffer(TCustomSerPort* port = nullptr) : port_(port) {}
  TSerBuffer(const TSerBuffer&) = delete;
  TSerBuffer& operator=(const TSerBuffer&) = delete;

  void Assign(const TSerBuffer& source);
  TCustomSerPort* SerPort() const { return port_; }

  // Bytes. A positive odd size is stored one less (1025 becomes 1024).
  int32_t InputSize() const { return inputSize_; }
  int32_t OutputSize() const { return outputSize_; }
  void SetInputSize(int32_t value);
  void SetOutputSize(int32_t value);

 private:
  void Change(int32_t& field, int32_t value);
  TCustomSerPort* const port_;
  int32_t inputSize_ = 1024;
  int32_t outputSize_ = 1024;
};
