/*
 * Runs ExtractArchFile through RunTool, which learns what is particular to this tool from the
 * profile alone.
 */
#include "formats/arch01/ExtractArchFile.h"
#include "frontend/RunTool.h"

constexpr ToolProfile Velkor{
    .Title = "Velkor v 0.1",
    .Extension = ".arch01",
    .BatchStartedLine = "Extracting arch01 files started...",
    .BatchFinishedLine = "Extracting arch01 files finished...",
    .Extract = ExtractArchFile,
};

// Nothing is returned here, so the exit status is 0 if RunTool returns.
int main(int argc, char** argv) { RunTool(Velkor, argc, argv); }
