# Precompiled headers: the Qt, JSON, coroutine and test headers that nearly every
# source file includes are parsed once per set of headers, by a small holder
# target, and every target of that set reuses the result. Precompiling them per
# target instead cost a cold build on two cores about a quarter of its time.
# NAS_PCH=OFF builds without them, to check that each file includes what it uses.
option(NAS_PCH "Precompile the heavy common headers" ON)

# By what a target links: Qt Core only, the fixture (network and JSON), the SDK
# (coroutines too), or widgets as well.
set(NAS_PCH_QT
  <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QString> <QTimer> <QUrl> <QVariant>
  <algorithm> <chrono> <functional> <map> <memory> <optional> <ranges> <string> <unordered_map>
  <variant> <vector>)
set(NAS_PCH_FIXTURE ${NAS_PCH_QT} <QFuture> <QNetworkReply> <QTcpSocket> <nlohmann/json.hpp>)
set(NAS_PCH_SDK ${NAS_PCH_FIXTURE}
  <qcoro/qcorotask.h> <qcoro/qcorotimer.h> <qcoro/qcoronetworkreply.h>)
set(NAS_PCH_WIDGETS ${NAS_PCH_SDK}
  <QBoxLayout> <QLabel> <QLineEdit> <QPainter> <QPushButton> <QStackedWidget> <QWidget>)

# What the headers of each set need, linked the way the targets of that set
# link them, so that the holder compiles with the same definitions as they do
# (GCC refuses a precompiled header made under other macro definitions).
set(NAS_PCH_LINKS_QT Qt6::Core)
set(NAS_PCH_LINKS_FIXTURE Qt6::Core Qt6::Network Qt6::WebSockets nlohmann_json::nlohmann_json)
set(NAS_PCH_LINKS_SDK Qt6::Core Qt6::Network Qt6::WebSockets Qt6::Concurrent
  QCoro6::Core QCoro6::Network QCoro6::WebSockets nlohmann_json::nlohmann_json)
set(NAS_PCH_LINKS_WIDGETS ${NAS_PCH_LINKS_SDK} Qt6::Widgets Qt6::Svg Qt6::SvgWidgets)

# The holder of one set: an object library of one empty file.
function(nas_precompile_holder holder level tests)
  add_library(${holder} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled_holder.cpp)
  target_link_libraries(${holder} PRIVATE ${NAS_PCH_LINKS_${level}})
  set(headers ${NAS_PCH_${level}})
  if(tests)
    target_link_libraries(${holder} PRIVATE GTest::gtest)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF UNITY_BUILD OFF)
  target_precompile_headers(${holder} PRIVATE ${headers})
endfunction()

# nas_precompile(target QT|FIXTURE|SDK|WIDGETS [TESTS])
function(nas_precompile target level)
  if(NOT NAS_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TESTS" "" "" ${ARGN})
  if(NOT DEFINED NAS_PCH_${level})
    message(FATAL_ERROR "nas_precompile: unknown level ${level}")
  endif()
  string(TOLOWER "nas_pch_${level}" holder)
  if(P_TESTS)
    string(APPEND holder "_tests")
  endif()
  if(NOT TARGET ${holder})
    nas_precompile_holder(${holder} ${level} "${P_TESTS}")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()
