#include "cli/commands.h"

int runImportTariffs(const Invocation&, QTextStream&, QTextStream& err)
{
    err << "import-tariffs: not available yet\n";
    return 2;
}
