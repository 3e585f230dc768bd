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

// The modality worklist the imaging devices query (columns wl_* of the settings row). Empty texts
// and a zero port mean "not set": the worklist then takes its defaults (below) or the command's
// options.
struct WorklistSettings {
    QString aeTitle;         // wl_aetitle: the worklist's own AE title
    int port = 0;            // wl_port
    QString bindAddress;     // wl_bind: the address it listens on
    QString modalityRadio;   // wl_modality_radio (default CR)
    QString modalityMamo;    // wl_modality_mamo (default MG)
    QString modalitySono;    // wl_modality_sono (default US)
    QString stationRadio;    // wl_station_radio: the AE title of the group's device, when one is named
    QString stationMamo;     // wl_station_mamo
    QString stationSono;     // wl_station_sono

    static constexpr int kDefaultPort = 11112;
    static QString defaultAeTitle() { return QStringLiteral("RADIOLOGY_WL"); }
    static QString defaultBindAddress() { return QStringLiteral("127.0.0.1"); }

    bool operator==(const WorklistSettings&) const = default;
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

    // The worklist's settings. A database whose settings row predates them (no wl_* columns
    // until `radiology upgrade` adds them) reads as all unset.
    Result<WorklistSettings> loadWorklist();
    // Checks and writes them: an AE title is 1 to 16 characters of printable ASCII without a
    // backslash, a modality 1 to 16 capitals, digits, blanks or _, a port 0 (unset) to 65535.
    // A refusal names the field.
    Status saveWorklist(const WorklistSettings& settings);
    // The check saveWorklist makes, for the command's options too.
    static Status checkWorklist(const WorklistSettings& settings);

private:
    Database& db_;
};
