// The theme registers every face it uses, and each weight of each family that the type scale asks for is
// drawn by the embedded face itself, Turkish letters included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "assets/embedded_assets.h"
#include "theme_app.h"
#include "ui/theme/fonts.h"
#include "ui/theme/typography.h"

namespace molvar::theme {
namespace {

// The spaces only separate the letters, and the coverage test skips them. Each letter is a single
// UTF-16 unit, so walking the string by QChar is enough.
const QString kTurkish = QStringLiteral("ğ ş ı İ Ğ Ş ç ö ü");

TEST(ThemeFonts, EveryFaceRegistersFromTheAssetTable) {
  const ThemeStart& start = testing::themedApplication();
  EXPECT_TRUE(start.fonts.ok()) << (start.fonts.failed.empty() ? "" : start.fonts.failed.front());
  EXPECT_EQ(start.fonts.registered, static_cast<int>(fontFaces().size()));
  // Registering again adds no second copy of a face.
  const FontRegistration again = registerEmbeddedFonts(embeddedAssets());
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(QFontDatabase::styles(QStringLiteral("IBM Plex Mono")).size(), 1);
}

TEST(ThemeFonts, EachFaceCoversTheTurkishLetters) {
  testing::themedApplication();
  for (const FontFace& face : fontFaces()) {
    SCOPED_TRACE(std::string(face.path));
    const AssetRead read = embeddedAssets().bytes(face.path);
    ASSERT_TRUE(read.ok());
    // Reading the bytes straight into a QRawFont goes round the font database, so no fallback font
    // can stand in for a letter the face lacks.
    const QRawFont raw(QByteArray(reinterpret_cast<const char*>(read.bytes.data()),
                                  static_cast<qsizetype>(read.bytes.size())),
                       20);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName().toStdString(), familyName(face.family));
    for (const QChar letter : kTurkish) {
      if (letter.isSpace()) continue;
      EXPECT_TRUE(raw.supportsCharacter(letter)) << static_cast<int>(letter.unicode());
    }
  }
}

TEST(ThemeFonts, EveryWeightOfTheTypeScaleIsDrawnByItsOwnFace) {
  testing::themedApplication();
  for (const Family family : {Family::body, Family::display, Family::mono}) {
    for (const int weight : weightsOf(family)) {
      SCOPED_TRACE(std::string(familyName(family)) + " " + std::to_string(weight));
      const QFont shown = font(TypeStyle{family, weight, 24});
      // Unlike the raw font above, a text layout uses Qt's normal font matching, fallback
      // included. Text drawn by another face comes back as a glyph run of its own, so checking the
      // family and weight of each run catches a single substituted letter.
      QTextLayout layout(kTurkish, shown);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      const auto runs = layout.glyphRuns();
      ASSERT_FALSE(runs.isEmpty());
      for (const QGlyphRun& run : runs) {
        EXPECT_EQ(run.rawFont().familyName().toStdString(), familyName(family)) << "a fallback face drew it";
        EXPECT_EQ(run.rawFont().weight(), weight);
        // Glyph 0 is the font's sign for a missing character.
        for (const quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u);
      }
    }
  }
}

TEST(ThemeFonts, TheApplicationFontIsTheBodyType) {
  testing::themedApplication();
  const QFont body = QApplication::font();
  EXPECT_EQ(body.pixelSize(), 13);
  // QFontInfo tells which family was really matched, while QFont would just repeat the one asked
  // for.
  EXPECT_EQ(QFontInfo(body).family(), QStringLiteral("Inter"));
  EXPECT_EQ(body.weight(), QFont::Normal);
}

}  // namespace
}  // namespace molvar::theme
