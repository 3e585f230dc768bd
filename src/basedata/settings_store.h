#pragma once

#include "shell/status.h"

#include <QString>
#include <optional>

class Database;

// The centre's settings: the single row of r_s_properties. Fields carry the column names.
struct CentreSettings {
    bool a4_radio = true;       // radiology answers on A4 (otherwise A5)
    bool a4_sono = true;        // sonography answers on A4
    bool heder_radio = true;    // print the heading on radiology answers
    bool heder_sono = true;     // print the heading on sonography answers
    bool fishpreview = true;    // preview receipts before printing
    bool pasokhpreview = true;  // preview answers before printing
    QString sarbarg_pasokh;     // title printed on answers
    QString sarbarg;            // title printed on lists and receipts
    // The technical manager printed on insurance lists. Absent when the column is null, so a
    // screen can keep whatever its entry already shows.
    std::optional<QString> techname;
    std::optional<QString> techorder;  // medical council number
    // Credentials of the prescription web service. The external sender reads the password from
    // the table, so it is stored readable; never write it to a log.
    QString webopr;
    QString webpass;

    bool operator==(const CentreSettings&) const = default;
};

// Reads and writes the settings row. Nothing creates the row: a database without it is reported
// as "اطلاعات موجود نمي باشد" on both load and save.
class SettingsStore {
public:
    explicit SettingsStore(Database& db) : db_(db) {}

    static QString missingRowMessage();

    // Null flags read as false and null titles and credentials as empty texts.
    Result<CentreSettings> load();
    // Writes every field; empty texts are stored as empty texts, never as nulls, and an absent
    // technical manager field is stored as an empty text.
    Status save(const CentreSettings& settings);

private:
    Database& db_;
};
