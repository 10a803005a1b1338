#pragma once
// Drives for the benchmarks' unsynced runs: every call passes through except commit,
// which does nothing, so that a run measures the engine and not the disk's syncs.

#include "platform/forwarding_drives.h"

namespace tw::bench {

class UnsyncedDrives final : public ForwardingDrives {
 public:
  using ForwardingDrives::ForwardingDrives;
  int commit(DosHandle) override { return 0; }
};

}  // namespace tw::bench
