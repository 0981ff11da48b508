#pragma once
// What the test Simple MAPI provider records of the calls it gets. The
// tests reach the record through the exported TestProvider_Record.

#include <cstdint>
#include <string>
#include <vector>

struct TestProviderRecord {
  struct Recip {
    uint32_t recipClass = 0;
    std::string name, address;
  };
  struct File {
    uint32_t position = 0;
    std::string path;
    bool fileNameNull = false;
  };
  std::string tag;  // which build of the provider
  int sendCalls = 0;
  int logoffCalls = 0;
  uintptr_t session = 0;
  uintptr_t ui = 0;
  uint32_t flags = 0;
  std::string subject, note;
  bool originatorNull = true;
  std::vector<Recip> recips;
  std::vector<File> files;
  uint32_t result = 0;  // what MAPISendMail answers
};

using TestProviderRecordFn = TestProviderRecord* (*)();
