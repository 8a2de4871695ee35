#pragma once
// Why a serial port or the single-instance lock could not be had, in words the engineer can act on: the
// system's own reason, and for a permission problem what to change.

#include <string>

// The headline (such as "COM串口初始化失败"), then the system's reason for errno `err` on the port; for a
// permission error also the remedy: join the group that owns the device (named from the device itself,
// for example dialout) and log in again.
std::string PortOpenFailureText(const std::string& headline, const std::string& port, int err);

// What the single-instance lock's failure means. `kind` says why the lock file could not be taken.
enum class InstanceLockFailure { HeldByAnotherCopy, Permission, Other };
std::string InstanceLockFailureText(InstanceLockFailure kind, const std::string& lockPath);
