/*
 * Syncs, prints and deletes in that order, so that a result line that cannot be written also keeps
 * the container.
 */
#include "frontend/FinishContainer.h"

#include "frontend/WriteLine.h"
#include "platform/DurableOutputs.h"
#include "platform/Files.h"

void FinishContainer(bool extracted, bool deleteAfterExtract, const std::string& containerPath, std::string_view resultLine) {
  const bool deleting = extracted && deleteAfterExtract;
  if (deleting) platform::MakeOutputsDurable();
  WriteLine(resultLine);
  if (deleting) platform::DeleteFile(containerPath);
}
