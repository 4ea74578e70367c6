// The embedded fonts: each face the interface uses is in the executable's asset table, loads into Qt,
// covers Turkish, and is the face that actually draws "Çık ğ ş ı İ".
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include "assets/embedded_assets.h"

namespace molvar {
namespace {

const QString kSample = QStringLiteral("Çık ğ ş ı İ");

struct Face {
  const char* path;
  const char* family;
  int weight;
};

const Face kFaces[] = {
    {"assets/fonts/inter-400.otf", "Inter", 400},
    {"assets/fonts/inter-500.otf", "Inter", 500},
    {"assets/fonts/inter-600.otf", "Inter", 600},
    {"assets/fonts/inter-700.otf", "Inter", 700},
    {"assets/fonts/barlow-condensed-600.ttf", "Barlow Condensed", 600},
    {"assets/fonts/barlow-condensed-700.ttf", "Barlow Condensed", 700},
    {"assets/fonts/ibm-plex-mono-500.ttf", "IBM Plex Mono", 500},
};

class EmbeddedFonts : public ::testing::Test {
 protected:
  // Qt's font classes need a QGuiApplication, and it refers to argc and argv for as long as it
  // lives, hence the statics. If an application already exists, app_ stays null and the teardown
  // deletes nothing.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "molvar_assets_tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) app_ = new QGuiApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  // Gives an empty array when the asset cannot be read. The QByteArray copies the bytes, so it
  // does not depend on the local read result.
  static QByteArray embedded(const char* path) {
    const AssetRead read = embeddedAssets().bytes(path);
    if (!read.ok()) return {};
    return QByteArray(reinterpret_cast<const char*>(read.bytes.data()),
                      static_cast<qsizetype>(read.bytes.size()));
  }

 private:
  static inline QGuiApplication* app_ = nullptr;
};

TEST_F(EmbeddedFonts, EveryFaceLoadsFromTheAssetTableAndCoversTurkish) {
  for (const Face& face : kFaces) {
    SCOPED_TRACE(face.path);
    const QByteArray data = embedded(face.path);
    ASSERT_FALSE(data.isEmpty()) << "not in the asset table; run scripts/setup, then build";
    const int id = QFontDatabase::addApplicationFontFromData(data);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(face.family));
    const QRawFont raw(data, 32);
    ASSERT_TRUE(raw.isValid());
    // Each letter of the sample fits in one UTF-16 unit, so testing one QChar at a time covers
    // whole characters.
    for (const QChar letter : kSample) {
      if (letter.isSpace()) continue;
      EXPECT_TRUE(raw.supportsCharacter(letter))
          << "no glyph for U+" << std::hex << static_cast<int>(letter.unicode());
    }
  }
}

TEST_F(EmbeddedFonts, TurkishTextIsDrawnWithTheEmbeddedFace) {
  for (const Face& face : kFaces) {
    SCOPED_TRACE(face.path);
    const QByteArray data = embedded(face.path);
    ASSERT_FALSE(data.isEmpty());
    ASSERT_GE(QFontDatabase::addApplicationFontFromData(data), 0);
    // Made straight from the embedded bytes, without family matching, so it serves as the
    // reference for the face that the layout picks.
    const QRawFont loaded(data, 32);

    QFont font(face.family);
    font.setPixelSize(32);
    // The four Inter files share one family name, so only the weight decides which of them Qt
    // selects.
    font.setWeight(QFont::Weight(face.weight));
    // Qt replaces a missing family or glyph with another font without an error. The laid-out glyph
    // runs reveal the substitution, because each run carries the raw font it really uses.
    QTextLayout layout(kSample, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs) {
      // The font's header table identifies the very file: a fallback face would have another one.
      EXPECT_EQ(run.rawFont().familyName(), QString(face.family));
      EXPECT_EQ(run.rawFont().fontTable("head"), loaded.fontTable("head"));
      // Index 0 is the glyph a font shows for characters it lacks.
      for (const quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << "a missing-glyph box";
    }

    QImage canvas(400, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
      QPainter painter(&canvas);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(10, 44, kSample);
    }
    // White text on a transparent canvas leaves its coverage in the alpha channel, so this counts
    // pixels more than half covered. Over 200 of the 24000 must be, which proves that painting
    // leaves visible text and not just a valid layout.
    int inked = 0;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) inked += qAlpha(canvas.pixel(x, y)) > 128 ? 1 : 0;
    }
    EXPECT_GT(inked, 200);
  }
}

}  // namespace
}  // namespace molvar
