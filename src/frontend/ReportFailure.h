#pragma once

#include <functional>

#include "failures/Failures.h"

// Writes the failure report to standard error and ends the process with exit
// code 1.
[[noreturn]] void ReportFailure(const Exception& failure);

// Runs a program's main routine inside the one guard that catches failures:
// a failure goes to ReportFailure; a normal end flushes standard output and
// ends the process with exit code 0.
[[noreturn]] void RunGuarded(const std::function<void()>& mainRoutine);
