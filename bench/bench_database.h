#pragma once

#include "shell/database.h"

#include <memory>

// The database the reception benchmarks run on: the one named by the connection file in
// RADIOLOGY_BENCH_CONFIG (default: bench-radiology/ci.cnf, an embedded database created there).
// The first run installs the schema, the demo centre, and a centre's years of work: 300,000 patient
// files and 1,000,000 service lines with their payments, written in bulk. Later runs reuse it.
std::unique_ptr<Database> openBenchDatabase();
