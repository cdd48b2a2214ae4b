/*
 * Runs ExtractBundleFile through RunTool, with the tool's texts, extension and extractor gathered
 * in one constant profile.
 */
#include "formats/bundle/ExtractBundleFile.h"
#include "frontend/RunTool.h"

// The designated initializers must keep the order in which ToolProfile declares its members.
constexpr ToolProfile Tobrel{
    .Title = "Tobrel v 0.1",
    .Extension = ".bndl",
    .BatchStartedLine = "Extracting bndl files started...",
    .BatchFinishedLine = "Extracting bndl files finished...",
    .Extract = ExtractBundleFile,
};

int main(int argc, char** argv) { RunTool(Tobrel, argc, argv); }
