// Whether this desktop gives Molvar the OpenGL it draws with. Asked before any window holds the GL
// widget: once a window composes GL content, Qt cannot recover from a context it fails to make.
#pragma once

#include <QSurfaceFormat>

namespace molvar::shell {

// The context the viewport asks for: OpenGL 3.3 core with depth and stencil.
QSurfaceFormat stageSurfaceFormat();

// Makes a context of that format on an offscreen surface and checks what was obtained: at least
// OpenGL 3.3, core profile, and current on the surface.
bool openGl33Available();

}  // namespace molvar::shell
