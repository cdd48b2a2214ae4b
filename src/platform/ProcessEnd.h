#pragma once

namespace platform {

// Runs the steps given to PrepareEndWith, each once: EndProcess's first act.
void PrepareEnd();

} // namespace platform
