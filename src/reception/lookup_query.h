#pragma once

// The look-up queries moved to the shell, which the base data and the reception share; this name
// stays until every includer uses the new one.
#include "shell/lookup_query.h"
