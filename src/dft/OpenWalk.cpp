/*
 * Picks the walk class for a container format; a value outside the three cases gives a null
 * pointer. Only the bank walk receives name.
 */
#include "dft/ArchWalk.h"
#include "dft/BankWalk.h"
#include "dft/BundleWalk.h"
#include "dft/ContainerWalk.h"

std::unique_ptr<ContainerWalk> OpenWalk(const std::string& path, ContainerFormat format, const std::string& name) {
  switch (format) {
  case ContainerFormat::Arch01: return std::make_unique<ArchWalk>(path);
  case ContainerFormat::Bundle: return std::make_unique<BundleWalk>(path);
  case ContainerFormat::Bank: return std::make_unique<BankWalk>(path, name);
  }
  return nullptr;
}
