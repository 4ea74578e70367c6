# Precompiled headers: the standard library, and the heavy dependencies a target links (Qt, Bullet,
# GoogleTest, nlohmann-json, glm), parsed once per target instead of once per source file.
# Targets register through molvar_warnings; molvar_precompile_headers() runs once every target exists,
# because what a target links is only known then. MOLVAR_PCH=OFF leaves them out (as the sanitized build
# does).
#
# The Qt headers here are the widget and image ones only: none of them brings in Qt's OpenGL header, which
# must come after libepoxy's in the files that draw.

option(MOLVAR_PCH "Precompile the standard and dependency headers of each target" ON)

set(MOLVAR_PCH_STD <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
                   <optional> <span> <string> <string_view> <utility> <vector>)
set(MOLVAR_PCH_QT_CORE <QObject> <QString> <QByteArray> <QDir> <QFile> <QTimer> <QCoreApplication>)
set(MOLVAR_PCH_QT_GUI <QImage> <QColor> <QPainter>)
set(MOLVAR_PCH_QT_WIDGETS <QWidget> <QApplication> <QLabel> <QPushButton> <QAbstractButton> <QBoxLayout>
                          <QLineEdit>)
set(MOLVAR_PCH_QT_TEST <QTest>)
set(MOLVAR_PCH_GTEST <gtest/gtest.h>)
set(MOLVAR_PCH_BULLET <btBulletDynamicsCommon.h>)
set(MOLVAR_PCH_JSON <nlohmann/json.hpp>)
set(MOLVAR_PCH_GLM <glm/geometric.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>)

# Collects in `out` every library `target` links, directly or through the libraries it links.
function(_molvar_linked_libraries target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending item)
    # $<LINK_ONLY:lib> and similar wrappers name a library all the same.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    # Imported targets (Qt's among them) are seen only in the folder that found them; their names are
    # what counts here.
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND pending ${interface})
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND pending ${direct})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(molvar_precompile_headers)
  # The sanitized trees keep plain compiles: their precompiled headers, made with the sanitizers' and
  # debug information's flags, take some 100 MB a target, about 4 GB a tree.
  if(NOT MOLVAR_PCH OR MOLVAR_SANITIZE)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY MOLVAR_PCH_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    # A header set compiled for one or two files costs more than it saves.
    if(count LESS 3)
      continue()
    endif()
    _molvar_linked_libraries(${target} linked)
    set(headers ${MOLVAR_PCH_STD})
    # The tools and the benchmarks are mostly plain C++ that uses `emit` and `slots` as ordinary names,
    # which Qt's headers define away: they get no Qt headers ahead of their own.
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${folder}")
    if(folder MATCHES "^(tools|bench)(/|$)")
      list(FILTER linked EXCLUDE REGEX "^Qt6::")
    endif()
    if(Qt6::Core IN_LIST linked)
      list(APPEND headers ${MOLVAR_PCH_QT_CORE})
    endif()
    if(Qt6::Gui IN_LIST linked)
      list(APPEND headers ${MOLVAR_PCH_QT_GUI})
    endif()
    if(Qt6::Widgets IN_LIST linked)
      list(APPEND headers ${MOLVAR_PCH_QT_WIDGETS})
    endif()
    if(Qt6::Test IN_LIST linked)
      list(APPEND headers ${MOLVAR_PCH_QT_TEST})
    endif()
    if(GTest::gtest IN_LIST linked)
      list(APPEND headers ${MOLVAR_PCH_GTEST})
    endif()
    if(nlohmann_json::nlohmann_json IN_LIST linked)
      list(APPEND headers ${MOLVAR_PCH_JSON})
    endif()
    if(glm::glm IN_LIST linked)
      list(APPEND headers ${MOLVAR_PCH_GLM})
    endif()
    # Bullet only where the target links it itself: nothing above the physics includes it.
    get_target_property(direct ${target} LINK_LIBRARIES)
    if("PkgConfig::Bullet" IN_LIST direct)
      list(APPEND headers ${MOLVAR_PCH_BULLET})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()
