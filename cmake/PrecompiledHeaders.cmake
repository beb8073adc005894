# Precompiled headers for the targets whose sources spend most of their compile time reading the
# same large headers: the Qt widget libraries of app/ and ui/, and the test programs (GoogleTest,
# and Qt's widgets and test library for those of app/ and ui/). VELMORA_PCH=OFF builds without them.
#
# Only headers every such target already reaches are listed, so that a source still includes what it
# uses: the builds without precompiled headers (and clang-tidy, which is given the commands without
# them, see scripts/lint.sh) keep that true.
option(VELMORA_PCH "Precompile the common headers of the Qt libraries and of the test programs" ON)

set(VELMORA_PCH_STD <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <vector>)
set(VELMORA_PCH_QT
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QEvent> <QFontMetrics> <QHBoxLayout> <QHeaderView>
    <QIcon> <QKeyEvent> <QLabel> <QLineEdit> <QList> <QMap> <QMessageBox> <QMouseEvent> <QObject> <QPainter>
    <QPixmap> <QPointer> <QPushButton> <QString> <QTimer> <QVBoxLayout> <QVariant> <QWidget>)
set(VELMORA_PCH_TEST <gtest/gtest.h>)
set(VELMORA_PCH_QTTEST <QSignalSpy> <QTest>)

# velmora_precompile(KIND TARGET...): KIND is QT (a Qt widget library), TEST (a test program) or
# QTTEST (a test program of Qt widgets).
function(velmora_precompile kind)
  if(NOT VELMORA_PCH)
    return()
  endif()
  if(kind STREQUAL "QT")
    set(headers ${VELMORA_PCH_STD} ${VELMORA_PCH_QT})
  elseif(kind STREQUAL "TEST")
    set(headers ${VELMORA_PCH_STD} ${VELMORA_PCH_TEST})
  elseif(kind STREQUAL "QTTEST")
    set(headers ${VELMORA_PCH_STD} ${VELMORA_PCH_TEST} ${VELMORA_PCH_QT} ${VELMORA_PCH_QTTEST})
  else()
    message(FATAL_ERROR "velmora_precompile: unknown kind ${kind}")
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} PRIVATE ${headers})
    # clang stamps a precompiled header with its inputs' times, which a header taken from the
    # compiler cache does not match; without the stamp the cache can serve it (scripts/build.sh
    # sets the cache's matching sloppiness).
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endforeach()
endfunction()
