#include "platform/DurableOutputs.h"

#include "platform/windows/CreatedOutputs.h"

namespace platform {

namespace {

bool outputsKeptDurable = false;

} // namespace

void KeepOutputsDurable() { outputsKeptDurable = true; }

bool windows::OutputsKeptDurable() { return outputsKeptDurable; }

// Each output was flushed as it was closed (FlushFileBuffers): nothing is
// left to do.
void MakeOutputsDurable() {}

} // namespace platform
