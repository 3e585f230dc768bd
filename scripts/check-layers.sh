#!/usr/bin/env bash
# The layer rules of cmake/LayerCheck.cmake with grep, for a look without configuring:
#   1. only files under a ui/ folder, src/main.cpp and src/app/ include Qt Widgets or Print Support;
#   2. files under src/shell/ include no other folder of src/;
#   3. no subsystem includes another subsystem's ui/ folder (src/shell/ui/ and the print preview of
#      src/printing/ui/ are shared; src/app/ may);
#   4. a subsystem includes only its own folder and lower floors, lowest first: shell; printing,
#      database; basedata; reception, worklist; answers, claims; reports, tariffs; cli, app.
# Every rule fails the script; --lenient only lists rules 2 to 4.
# Usage: scripts/check-layers.sh [--lenient]
set -euo pipefail
cd "$(dirname "$0")/../src"
strict=1
[[ "${1:-}" == "--lenient" ]] && strict=0

qt=$(for d in /usr/include/*/qt6 /usr/include/qt6; do [[ -d "$d/QtWidgets" ]] && echo "$d" && break; done || true)
widgets='QtWidgets|QtPrintSupport|QWidget|QDialog|QApplication|QMainWindow|QMessageBox|QLineEdit|QTextEdit|QPlainTextEdit|QLabel|QPushButton|QToolButton|QCheckBox|QRadioButton|QComboBox|QSpinBox|QDoubleSpinBox|QDateEdit|QListWidget|QListView|QTreeWidget|QTreeView|QTableWidget|QTableView|QHeaderView|QLayout|QBoxLayout|QHBoxLayout|QVBoxLayout|QGridLayout|QFormLayout|QStackedWidget|QTabWidget|QGroupBox|QFrame|QScrollArea|QSplitter|QMenu|QMenuBar|QToolBar|QStatusBar|QFileDialog|QInputDialog|QProgressDialog|QCompleter|QStyle|QStyledItemDelegate|QAbstractItemView|QPrinter|QPrinterInfo|QPrintDialog|QPrintPreviewDialog|QPrintPreviewWidget|QPageSetupDialog|QAbstractPrintDialog|QPrintEngine'
if [[ -n "$qt" ]]; then
    # Every header of the installed folders, less the compatibility ones Qt Gui has too.
    names=$(cd "$qt" && for f in QtWidgets/[Qq]* QtPrintSupport/[Qq]*; do
        n=${f#*/}; [[ -e QtGui/$n || -e QtCore/$n ]] || echo "$n"; done | sed 's/\./\\./g' | paste -sd'|')
    widgets="$widgets|$names"
fi

sources=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
logic=$(grep -Ev '(^|/)ui/|^main\.cpp$|^app/' <<<"$sources" || true)
fault=0
advisory=0

found=$( [[ -z "$logic" ]] || grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets|QtPrintSupport)(/[^>]*)?>|^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*/)?($widgets)>" $logic || true)
if [[ -n "$found" ]]; then
    echo "layer check: a logic file includes a widget header; move the code that needs it into a ui/ folder:"
    sed 's|^|  src/|' <<<"$found"
    fault=1
else
    echo "layer check: no widget include outside ui/"
fi

folders=$(find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | paste -sd'|')
folders="basedata|reception|printing|database|cli|answers|claims|reports|tariffs|worklist|app|$folders"

shell_files=$(grep -E '^shell/' <<<"$sources" || true)
while IFS= read -r hit; do
    [[ -z "$hit" ]] && continue
    echo "layer check: src/$hit: the shell includes no subsystem"
    advisory=1
done < <([[ -z "$shell_files" ]] || grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($folders)/" $shell_files \
    | grep -vE ':[[:space:]]*#[[:space:]]*include[[:space:]]*"shell/' || true)

others=$(grep -E '/' <<<"$sources" | grep -Ev '^(app|shell)/' || true)
while IFS= read -r hit; do
    [[ -z "$hit" ]] && continue
    echo "layer check: src/$hit: a subsystem includes no other subsystem's screens"
    advisory=1
done < <([[ -z "$others" ]] || grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($folders)/(.*/)?ui/" $others \
    | awk -F'"' '{ split($0, own, "/"); split($2, inc, "/"); if (own[1] != inc[1] && inc[1] != "shell" && inc[1] != "printing") print }' || true)

# The shell's own rule above covers the shell.
tenants=$(grep -E '/' <<<"$sources" | grep -Ev '^shell/' || true)
floors='shell < printing,database < basedata < reception,worklist < answers,claims < reports,tariffs < cli,app'
while IFS= read -r hit; do
    [[ -z "$hit" ]] && continue
    echo "layer check: src/$hit: a subsystem includes only lower floors ($floors)"
    advisory=1
done < <([[ -z "$tenants" ]] || grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"[^\"/]+/" $tenants \
    | awk -F'"' -v floors="$floors" '
        BEGIN { n = split(floors, f, " < "); for (i = 1; i <= n; ++i) { m = split(f[i], s, ","); for (j = 1; j <= m; ++j) level[s[j]] = i } }
        { split($0, own, "/"); split($2, inc, "/")
          if (own[1] != inc[1] && (own[1] in level) && (inc[1] in level) && level[inc[1]] >= level[own[1]]) print }' || true)

if (( fault )) || (( strict && advisory )); then
    exit 1
fi
