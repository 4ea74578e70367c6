/*
 * Hands the product constants to Qt's static application setters, turning each from UTF-8 into a
 * QString on the way.
 */
#include "main/app_identity.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace molvar {

namespace {

// The size is passed because a string_view need not end in a null character.
QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void applyApplicationIdentity() {
  QCoreApplication::setApplicationName(fromView(kProductName));
  QCoreApplication::setApplicationVersion(fromView(kProductVersion));
  QCoreApplication::setOrganizationName(QString());
  QGuiApplication::setDesktopFileName(fromView(kApplicationId));
}

}  // namespace molvar
