#pragma once

#include "reception/reception_lookups.h"
#include "reception/service_group.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class MaskEdit;
class QLineEdit;
class QWidget;
class Session;

// What the reception form's panels share: the session and look-ups, and the few things of the
// form one panel asks about another (the form answers, so no panel knows another).
struct ReceptionPanelContext {
    Session& session;
    reception_lookup::ReceptionLookups& lookups;
    // The form's own move of the focus (no exit step runs for the field it leaves).
    std::function<void(QWidget*)> moveFocus;
    // Any field of the form by its objectName.
    std::function<QWidget*(const QString&)> field;
    // The service group typed in the header (nothing while the box is empty), and the group of
    // the service typed in the line.
    std::function<std::optional<reception::ServiceGroup>()> chosenGroup;
    std::function<QString()> lineGroup;
    // The extra information for the insurers' files is open.
    std::function<bool()> extraShown;
    // The film controls are shown (radiology and mammography).
    std::function<bool()> filmControlsShown;

    void moveFocusTo(const QString& name) const { moveFocus(field(name)); }
    // Where no group is chosen the screen reads and looks up as for any other group.
    reception::ServiceGroup group() const { return chosenGroup().value_or(reception::ServiceGroup::Other); }
};

// The boxes the panels are made of.
namespace reception_boxes {

// The grey of a field that does not apply.
constexpr quint32 kLockedPartColor = 14079702;

void setBackground(QWidget* w, const QColor& color);
QColor rgb(quint32 value);

// A digits-only code box, centred, sized for its length.
QLineEdit* codeBox(QWidget* parent, const char* name, int maxLength);
// The read-only name beside a code, painted as locked; a click does not enter it.
QLineEdit* nameBox(QWidget* parent, const char* name, quint32 lockedColor);
QLineEdit* textBox(QWidget* parent, const char* name, int maxLength);
MaskEdit* dateBox(QWidget* parent, const char* name);

}  // namespace reception_boxes
