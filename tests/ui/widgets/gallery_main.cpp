// molvar-widget-gallery OUT.png [SCALE]: every control of the theme in each state, as one picture.
// Run it under Xvfb (xvfb-run -a); SCALE 2 draws it as a 2× screen would.
#include <cstdio>
#include <cstdlib>

#include "gallery.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: molvar-widget-gallery OUT.png [SCALE]\n");
    return 2;
  }
  if (argc >= 3) setenv("QT_SCALE_FACTOR", argv[2], 1);
  const QImage picture = molvar::testing::composeGallery(molvar::testing::galleryRows());
  if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
