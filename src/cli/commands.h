#pragma once

#include "shell/database.h"
#include "shell/status.h"

#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

// One headless command as typed: its name, the connection file, and its own arguments.
struct Invocation {
    QString command;
    QString configPath = QStringLiteral("ci.cnf");
    QStringList rest;
};

// Opens the database the invocation's connection file names.
Result<std::unique_ptr<Database>> connectFor(const Invocation& inv,
                                             Database::OpenMode mode = Database::OpenMode::Existing);

// Digits 0-9 only, at least one.
bool allDigits(const QString& text);
// A whole number as the commands take it: digits only, at most 15 of them (the widest number the
// program's fields hold).
std::optional<qint64> wholeNumber(const QString& text);

// Each command prints what it did to out, a one-line reason to err, and returns the exit code.
int runImportTariffs(const Invocation& inv, QTextStream& out, QTextStream& err);
int runDemo(const Invocation& inv, QTextStream& out, QTextStream& err);
int runQuote(const Invocation& inv, QTextStream& out, QTextStream& err);
int runAnswer(const Invocation& inv, QTextStream& out, QTextStream& err);
int runClaims(const Invocation& inv, QTextStream& out, QTextStream& err);
int runReport(const Invocation& inv, QTextStream& out, QTextStream& err);
int runUpgrade(const Invocation& inv, QTextStream& out, QTextStream& err);
int runTariffs(const Invocation& inv, QTextStream& out, QTextStream& err);
int runBackup(const Invocation& inv, QTextStream& out, QTextStream& err);
int runRestore(const Invocation& inv, QTextStream& out, QTextStream& err);
// Serves the modality worklist until stopped; built with DCMTK in the worklist library.
int runWorklist(const Invocation& inv, QTextStream& out, QTextStream& err);
int runClaimsCombined(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args);
// The jobs of `radiology claims` kept in their own files; args are the job's options.
int runClaimsReprice(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args);
int runClaimsQueue(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args);
// The claims jobs of their own files; args are the job's arguments after its name.
int runClaimsMerge(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args);
int runClaimsInpatient(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args);
