// The command line finds the program's store where Qt puts it: the folder computed without Qt matches
// QStandardPaths::AppDataLocation for the program's identity (with the relative XDG paths the program
// ignores dropped), whatever the environment says.
#include "scene/storage/store_location.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include "main/app_identity.h"
#include "main/xdg_folders.h"

namespace molvar {
namespace {

// Sets (or, for nothing, unsets) an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StoreLocation, MatchesQtsApplicationDataFolder) {
  // As the program names itself (applyApplicationIdentity): no organisation, so no folder between.
  EXPECT_EQ(kStoreFolderName, kProductName);
  QCoreApplication::setApplicationName(QString::fromUtf8(kProductName.data(), kProductName.size()));
  QCoreApplication::setOrganizationName(QString());
  struct Case {
    const char* name;
    const char* home;
    const char* dataHome;
  };
  const Case cases[] = {
      {"a home, no data folder", "/home/ada", nullptr},
      {"a home with a trailing slash", "/home/ada/", nullptr},
      {"an empty data folder", "/home/ada", ""},
      {"a data folder of its own", "/home/ada", "/srv/data/ada"},
      {"a data folder with a trailing slash", "/home/ada", "/srv/data/"},
      {"no home", nullptr, nullptr},
      {"a relative data folder", "/home/ada", "data/ada"},
      {"a home with dots", "/home/./ada/../bea", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedVariable home("HOME", c.home);
    const ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
    dropRelativeXdgPaths();  // as the program does before Qt reads the environment
    const QString qt = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const auto ours = defaultStoreFolder();
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->string(), qt.toStdString());
  }
}

}  // namespace
}  // namespace molvar
