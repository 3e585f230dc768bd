#pragma once

#include "shell/status.h"

class Session;

struct DemoAdmissionsReport {
    int admissions = 0;   // prescriptions admitted
    int newPatients = 0;  // files opened
    int lines = 0;        // service lines saved
    int payments = 0;     // payments recorded
    // Why the run stopped before the count was reached; success when it was. What the counts
    // say was saved stays saved.
    Status stopped;
};

// Synthetic admissions for trials and benchmarks, saved through the reception's own save path on
// a database holding the demo centre: new and returning patients, every group, one to four lines
// per prescription with counts, films and the odd discount, and most prescriptions paid. Runs
// `perTransaction` admissions in one transaction (1: each save commits on its own, as at a desk).
// The same seed gives the same admissions on the same database.
DemoAdmissionsReport addDemoAdmissions(Session& session, int count, int perTransaction = 500, quint32 seed = 1);
