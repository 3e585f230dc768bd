#include "cli/commands.h"

int runDemo(const Invocation&, QTextStream&, QTextStream& err)
{
    err << "demo: not available yet\n";
    return 2;
}
