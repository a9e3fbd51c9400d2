# Precompiled headers: the Qt, JSON, coroutine and test headers that nearly every
# source file includes are parsed once per target instead of once per file.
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

# nas_precompile(target QT|FIXTURE|SDK|WIDGETS [TESTS])
function(nas_precompile target level)
  if(NOT NAS_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TESTS" "" "" ${ARGN})
  set(headers ${NAS_PCH_${level}})
  if(NOT headers)
    message(FATAL_ERROR "nas_precompile: unknown level ${level}")
  endif()
  if(P_TESTS)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
