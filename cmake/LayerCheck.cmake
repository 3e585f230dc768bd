# The layers of the source tree, read from the #include lines of every file under src/.
#
#   widgets   Only screens (files under a ui/ folder), src/main.cpp and the top floor src/app/ include
#             a Qt Widgets or Print Support header. Always an error: logic is shared with the command
#             line, the tests and the benchmarks, which run without widgets.
#   shell     Files under src/shell/ include no other folder of src/: the shell is the floor every
#             subsystem stands on.
#   floors    The subsystems stand on floors, lowest first: shell; printing, database; basedata;
#             reception, worklist; answers, claims; reports, tariffs; cli, app. A subsystem includes
#             only its own folder and those of lower floors; two of one floor include neither other.
#   screens   No subsystem includes another subsystem's ui/ folder (src/shell/ui/ is the toolkit they
#             share, src/printing/ui/ the print preview every printing screen uses); only src/app/
#             assembles the screens of several subsystems.
#
# The shell, floors and screens rules stop the configuration while RADIOLOGY_LAYER_RULES_STRICT is ON (the
# default); OFF reports them as "layer check:" status lines only.
#
# Included from CMakeLists.txt, it checks at configure time. Run as a script (cmake -P) it checks
# the same; the variables it reads are then given with -D:
#   LAYER_CHECK_SOURCE_DIR       the src/ folder (default: src/ beside this script's folder)
#   LAYER_CHECK_QT_INCLUDE_DIR   the folder holding Qt's QtWidgets/ and QtPrintSupport/ header folders
#   RADIOLOGY_LAYER_RULES_STRICT ON: the shell and screens rules are errors too
#   LAYER_CHECK_QUIET            ON: say nothing when only advisory rules are broken (build-time use)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.21)  # the policies of the project, before the function records them
endif()

function(radiology_layer_check)
  if(NOT LAYER_CHECK_SOURCE_DIR)
    get_filename_component(LAYER_CHECK_SOURCE_DIR "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src" ABSOLUTE)
  endif()
  set(src "${LAYER_CHECK_SOURCE_DIR}")

  # The widget headers: those named here, and every header found in the installed QtWidgets and
  # QtPrintSupport folders (minus the few compatibility headers that Qt Gui has under the same name).
  set(widget_headers
    QtWidgets QtPrintSupport QWidget QDialog QApplication QMainWindow QMessageBox QLineEdit QTextEdit
    QPlainTextEdit QLabel QPushButton QToolButton QCheckBox QRadioButton QComboBox QSpinBox QDoubleSpinBox
    QDateEdit QListWidget QListView QTreeWidget QTreeView QTableWidget QTableView QHeaderView QLayout
    QBoxLayout QHBoxLayout QVBoxLayout QGridLayout QFormLayout QStackedWidget QTabWidget QGroupBox QFrame
    QScrollArea QSplitter QMenu QMenuBar QToolBar QStatusBar QFileDialog QInputDialog QProgressDialog
    QCompleter QStyle QStyledItemDelegate QAbstractItemView
    QPrinter QPrinterInfo QPrintDialog QPrintPreviewDialog QPrintPreviewWidget QPageSetupDialog
    QAbstractPrintDialog QPrintEngine)
  set(qt "${LAYER_CHECK_QT_INCLUDE_DIR}")
  foreach(dir IN ITEMS "${qt}/QtWidgets" "${qt}/QtPrintSupport")
    if(qt AND IS_DIRECTORY "${dir}")
      file(GLOB names LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/[Qq]*")
      list(APPEND widget_headers ${names})
    endif()
  endforeach()
  foreach(dir IN ITEMS "${qt}/QtCore" "${qt}/QtGui")
    file(GLOB names LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/[Qq]*")
    if(qt AND names)
      list(REMOVE_ITEM widget_headers ${names})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES widget_headers)

  # The folders of src/ an include may name ("reception/ticket.h"), including those still to come.
  file(GLOB tops LIST_DIRECTORIES true RELATIVE "${src}" "${src}/*")
  set(folders basedata reception printing database cli answers claims reports tariffs worklist app shell)
  foreach(top IN LISTS tops)
    if(IS_DIRECTORY "${src}/${top}")
      list(APPEND folders "${top}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(JOIN folders "|" folder_alternatives)

  # The floor of each subsystem, counted from 0 at the shell; a folder not listed has no floor yet
  # and is left to the other rules.
  set(floor_order shell "printing,database" basedata "reception,worklist" "answers,claims" "reports,tariffs"
      "cli,app")
  set(level 0)
  foreach(floor IN LISTS floor_order)
    string(REPLACE "," ";" names "${floor}")
    foreach(name IN LISTS names)
      set(floor_of_${name} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${src}" "${src}/*.h" "${src}/*.cpp" "${src}/*.hpp"
       "${src}/*.cc")
  list(SORT files)
  set(widget_faults)
  set(advisory_faults)
  foreach(file IN LISTS files)
    file(STRINGS "${src}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    if(NOT includes)
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" subsystem "${file}")
    if(file MATCHES "/")
      set(in_subsystem TRUE)
    else()
      set(in_subsystem FALSE)  # src/main.cpp
    endif()
    set(screen_or_top FALSE)
    if(file MATCHES "(^|/)ui/" OR file STREQUAL "main.cpp" OR subsystem STREQUAL "app")
      set(screen_or_top TRUE)
    endif()
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      get_filename_component(header_name "${header}" NAME)
      set(fault "")
      set(advisory FALSE)
      set(target "")  # the folder of src/ a quoted include names
      if(header MATCHES "^(${folder_alternatives})/")
        set(target "${CMAKE_MATCH_1}")
      endif()
      set(not_below FALSE)  # the target stands on the subsystem's own floor or above it
      if(in_subsystem AND target AND NOT target STREQUAL subsystem AND DEFINED floor_of_${subsystem}
         AND DEFINED floor_of_${target})
        if(NOT floor_of_${target} LESS floor_of_${subsystem})
          set(not_below TRUE)
        endif()
      endif()
      if(NOT screen_or_top AND (header MATCHES "^(QtWidgets|QtPrintSupport)(/|$)" OR header_name IN_LIST widget_headers))
        set(fault "includes the widget header <${header}>, but only files under a ui/ folder, src/main.cpp and src/app/ may")
      elseif(subsystem STREQUAL "shell" AND target AND NOT target STREQUAL "shell")
        set(fault "includes \"${header}\": the shell includes no subsystem")
        set(advisory TRUE)
      elseif(in_subsystem AND target AND header MATCHES "(^|/)ui/" AND NOT subsystem STREQUAL "app"
             AND NOT target STREQUAL subsystem AND NOT target STREQUAL "shell"
             AND NOT target STREQUAL "printing")
        set(fault "includes \"${header}\": a subsystem includes no other subsystem's screens (what screens share belongs in shell/ui/, assembling them in app/)")
        set(advisory TRUE)
      elseif(not_below)
        set(fault "includes \"${header}\": ${subsystem}/ includes only lower floors (shell < printing, database < basedata < reception, worklist < answers, claims < reports, tariffs < cli, app)")
        set(advisory TRUE)
      endif()
      if(fault)
        # Only a fault costs reading the whole file, for its line number.
        file(READ "${src}/${file}" content)
        string(FIND "${content}" "${line}" at)
        string(SUBSTRING "${content}" 0 ${at} before)
        string(REGEX REPLACE "[^\n]" "" newlines "${before}")
        string(LENGTH "${newlines}" number)
        math(EXPR number "${number} + 1")
        if(advisory)
          list(APPEND advisory_faults "src/${file}:${number}: ${fault}")
        else()
          list(APPEND widget_faults "src/${file}:${number}: ${fault}")
        endif()
      endif()
    endforeach()
  endforeach()

  if(widget_faults)
    list(JOIN widget_faults "\n  " text)
    message(FATAL_ERROR "layer check: a logic file includes a widget header; move the code that needs it into a ui/ folder:\n  ${text}")
  endif()
  if(NOT LAYER_CHECK_QUIET)
    message(STATUS "layer check: no widget include outside ui/")
  endif()
  if(advisory_faults)
    if(RADIOLOGY_LAYER_RULES_STRICT)
      list(JOIN advisory_faults "\n  " text)
      message(FATAL_ERROR "layer check: includes across the layers:\n  ${text}")
    elseif(NOT LAYER_CHECK_QUIET)
      foreach(fault IN LISTS advisory_faults)
        message(STATUS "layer check: ${fault}")
      endforeach()
    endif()
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  radiology_layer_check()
endif()
