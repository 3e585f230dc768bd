#pragma once

#include <QString>
#include <optional>

namespace reception {

// The group a prescription is admitted under: the code of table tservices typed into the
// reception's group box (c_tservice). It decides which table holds the lines, which services,
// executors and reporting doctors a line may take, and how the screen looks.
enum class ServiceGroup {
    Radiology,    // "1": radiology services (service group 1) in eventsradio, with films
    Sonography,   // "2": sonography services in eventssono, numbered apart, without films
    Mammography,  // "3": services of every group in eventsradio; marks its prescription (r_s_m)
    Other,        // any other code: saved as radiology, services of every group, not marked
};

// The group of a code as typed or picked (blanks around it ignored); nothing when it is empty.
std::optional<ServiceGroup> groupOfCode(const QString& code);
// The code the group box shows for a group: "1", "2" or "3"; empty for Other.
QString codeOfGroup(ServiceGroup group);

}  // namespace reception
