// Buttons, tool icons, pens and the pieces of the details table.
#include "Catalog.h"
#include "Motifs.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace ui {

// Queues the picture twice, first with cn false as stem + ext, then with cn true as stem + "_cn" +
// ext, both at the same size. "home_play" with ".png" gives home_play.png and home_play_cn.png.
// The extension must bring its own dot. Each job holds its own copy of draw, so the caller's
// function object may be gone by the time the jobs run.
void addLocalized(std::vector<Job>& jobs, const std::string& stem, const std::string& ext, int w,
                  int h, const std::function<void(Picture&, bool cn)>& draw) {
  jobs.push_back({stem + ext, w, h, [draw](Picture& p) { draw(p, false); }});
  jobs.push_back({stem + "_cn" + ext, w, h, [draw](Picture& p) { draw(p, true); }});
}

// The list is built on the first call and handed out by reference, so callers share one vector for
// the whole run. readCellCounts also uses it as the set of tables it accepts: a table missing here
// is ignored even when the property list names it.
const std::vector<int>& itemTables() {
  static const std::vector<int> tables = {12, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
  return tables;
}

// Starts every known table at 10, then overwrites the ones the file gives a usable count for, so
// the result holds an entry for each table in itemTables whatever the file contains. An unreadable
// file is reported on stderr and leaves the defaults standing; it is not treated as an error.
CellCounts readCellCounts(const std::string& plistPath) {
  CellCounts counts;
  for (int t : itemTables()) counts[t] = 10;
  std::ifstream in(plistPath);
  if (!in) {
    std::fprintf(stderr, "artgen_ui: no cell counts at %s, using 10 per table\n", plistPath.c_str());
    return counts;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // Matches the text directly instead of parsing XML. Group 1 is the table number and group 2 the
  // count: <key>42</key> <!-- note --> <integer>18</integer> yields 42 and 18. Comments between
  // key and value are skipped as long as they contain no '>' before their end. Keys that are not
  // plain digits do not match. The pattern is static because compiling a regex is slow.
  static const std::regex entry(R"(<key>\s*(\d+)\s*</key>\s*(?:<!--[^>]*-->\s*)*<(?:integer|string)>\s*(\d+)\s*</)");
  // The iterator keeps pointers into both s and entry, so the file's text must live in a named
  // string that outlasts the loop; iterating over a temporary from text.str() would leave it
  // dangling. Matches come in file order, so for a repeated key the last usable count wins.
  for (auto it = std::sregex_iterator(s.begin(), s.end(), entry); it != std::sregex_iterator(); ++it) {
    const int table = std::stoi((*it)[1]);
    const int count = std::stoi((*it)[2]);
    // The lookup with count() comes first so that unknown table numbers are not added to the map.
    // Counts from 1 to 199 are taken; 0 or 200 leaves the earlier value in place, which is 10
    // unless a previous entry changed it.
    if (counts.count(table) && count > 0 && count < 200) counts[table] = count;
  }
  return counts;
}

namespace {

// ---------------------------------------------------------------- buttons

void circleButton(Picture& p, double cx, double cy, double r, Rgb base, Glyph g) {
  cairo_t* cr = p.cr();
  roundBadge(cr, cx, cy, r, base);
  // The glyph scales with the badge, so a radius of 42 gives a glyph size of 48.3. It has to come
  // after roundBadge or the face would cover it.
  drawGlyph(cr, g, cx, cy, r * 1.15, base);
}

// Places the badge from the tile size alone, a little above the middle to leave more room
// underneath. Size 104 gives centre (52, 50) and radius 46, so the face spans x 6 to 98 and y 4 to
// 96, with 8 pixels free below. The values are captured by copy because the job runs after this
// function has returned.
void centeredCircle(std::vector<Job>& jobs, const std::string& name, int size, Rgb base, Glyph g) {
  jobs.push_back({name, size, size, [=](Picture& p) {
                    circleButton(p, size / 2.0, size / 2.0 - 2, size / 2.0 - 6, base, g);
                  }});
}

// Sizes everything from the picture's own width and height, so one routine serves the 210 x 100,
// 270 x 70 and 280 x 100 buttons. The pill starts at (5, 5) and stops 9 pixels above the bottom
// edge. A null g means text alone, set around the middle. The pointer is read during the call and
// not kept, which is why callers can pass the address of a local Glyph.
void textPillButton(Picture& p, Rgb base, const std::string& text, double fontSize, Glyph* g) {
  cairo_t* cr = p.cr();
  const double w = p.width(), h = p.height();
  pillBadge(cr, 5, 5, w - 10, h - 14, base);
  double textX = w / 2;
  double maxW = w - h * 0.8;
  // With a glyph, a pale disc goes into the pill's round left end and the label gives way to it.
  // On a 210 x 100 picture the pill is 86 high, the disc sits at (50, 48) with radius 29.24, textX
  // moves from 105 to 132.52 and maxW drops from 130 to 81. The disc position and both label
  // values depend on the same h - 14 and need to change together.
  if (g) {
    const double gr = (h - 14) * 0.34;
    cairo_arc(cr, 5 + (h - 14) / 2 + 2, 5 + (h - 14) / 2, gr, 0, 2 * M_PI);
    setColor(cr, lighter(base, 0.4), 0.6);
    cairo_fill(cr);
    drawGlyph(cr, *g, 5 + (h - 14) / 2 + 2, 5 + (h - 14) / 2, gr * 1.4, base);
    textX = w / 2 + (h - 14) * 0.32;
    maxW = w - (h - 14) * 1.5;
  }
  buttonText(cr, text, fontSize, textX, 5 + (h - 14) / 2, base, maxW);
  sparkle(cr, w - h * 0.35, h * 0.22, h * 0.08);
}

}  // namespace

// Appends jobs without drawing anything; each lambda runs later, once a Picture exists. The helper
// lambdas below (modeButton, slideTab, dot) are therefore captured by value, since a reference to
// them would dangle after the return. Coordinates inside a job are pixels of the width and height
// given beside its name, so changing a size means reworking the drawing too.
void addControlJobs(std::vector<Job>& jobs) {
  // Title screen buttons. Info and sound sit at y = 30 from the screen bottom, so their round
  // faces are drawn in the upper part of a larger tap area and stay wholly on screen.
  jobs.push_back({"home_info.png", 124, 124, [](Picture& p) {
                    // The face covers x 32 to 116 and y 6 to 90 of the 124-pixel tile, so 34 rows
                    // below it stay empty. It sits 12 pixels further right than the sound button's
                    // face, whose tile has the same size.
                    circleButton(p, 74, 48, 42, pal::sky, Glyph::Info);
                  }});
  jobs.push_back({"home_sound.png", 124, 124, [](Picture& p) {
                    circleButton(p, 62, 48, 42, pal::sun, Glyph::Speaker);
                  }});
  // Keeps the centre and radius of home_sound.png so that the face stays put when one picture
  // replaces the other. The greyish lilac is also used for mmb_music_off.png, which makes the two
  // "off" states look alike.
  jobs.push_back({"home_sound_off.png", 124, 124, [](Picture& p) {
                    circleButton(p, 62, 48, 42, hex(0xC8B8D8), Glyph::SpeakerOff);
                  }});
  jobs.push_back({"home_privacy.png", 104, 104, [](Picture& p) {
                    circleButton(p, 52, 50, 44, pal::mint, Glyph::Shield);
                  }});
  addLocalized(jobs, "home_play", ".png", 300, 170, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    pillBadge(cr, 8, 10, 284, 140, pal::rose);
    const double cx = 76, cy = 80;
    cairo_arc(cr, cx, cy, 46, 0, 2 * M_PI);
    setColor(cr, lighter(pal::rose, 0.35), 0.8);
    cairo_fill(cr);
    drawGlyph(cr, Glyph::Play, cx + 4, cy, 80, pal::rose);
    buttonText(cr, cn ? "开始" : "Play", cn ? 60 : 66, 196, 78, pal::rose, 150);
    sparkle(cr, 262, 34, 14);
    sparkle(cr, 40, 132, 9);
  });
  addLocalized(jobs, "home_parents", ".png", 210, 100, [](Picture& p, bool cn) {
    Glyph g = Glyph::Heart;
    textPillButton(p, pal::violet, cn ? "家长" : "Parents", cn ? 38 : 36, &g);
  });

  // Side menu.
  centeredCircle(jobs, "mmb_open.png", 104, pal::violet, Glyph::Menu);
  centeredCircle(jobs, "mmb_close.png", 104, pal::violet, Glyph::ChevronUp);
  centeredCircle(jobs, "mmb_music_on.png", 104, pal::sun, Glyph::Note);
  centeredCircle(jobs, "mmb_music_off.png", 104, hex(0xC8B8D8), Glyph::NoteOff);
  centeredCircle(jobs, "mmb_camera.png", 104, pal::blue, Glyph::Camera);
  centeredCircle(jobs, "mmb_rate.png", 104, pal::pink, Glyph::Star);
  centeredCircle(jobs, "mmb_home.png", 104, pal::teal, Glyph::House);

  // Pop-up and panel buttons.
  centeredCircle(jobs, "infod_close.png", 84, pal::rose, Glyph::Close);
  centeredCircle(jobs, "lsl_close.png", 100, pal::rose, Glyph::Close);
  centeredCircle(jobs, "photo_close.png", 100, pal::rose, Glyph::Close);
  centeredCircle(jobs, "sharem_close.png", 100, pal::rose, Glyph::Close);
  jobs.push_back({"gl_retry.png", 150, 150, [](Picture& p) {
                    circleButton(p, 75, 72, 66, pal::blue, Glyph::Retry);
                  }});
  jobs.push_back({"gl_exit.png", 150, 150, [](Picture& p) {
                    circleButton(p, 75, 72, 66, pal::teal, Glyph::Grid);
                  }});
  // The target panel's toggle shows at 1.7 x 0.35 of its size beside the small panel.
  jobs.push_back({"tl_close.png", 140, 140, [](Picture& p) {
                    circleButton(p, 70, 68, 62, pal::violet, Glyph::ArrowLeft);
                  }});
  jobs.push_back({"tl_open.png", 140, 140, [](Picture& p) {
                    circleButton(p, 70, 68, 62, pal::violet, Glyph::ArrowRight);
                  }});
  addLocalized(jobs, "mgl_done", ".png", 220, 110, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    pillBadge(cr, 6, 6, 208, 92, pal::teal);
    // A check mark and the word.
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 52);
    cairo_line_to(cr, 52, 68);
    cairo_line_to(cr, 80, 36);
    setColor(cr, darker(pal::teal));
    cairo_set_line_width(cr, 22);
    // The check mark's path is stroked twice, so the first stroke must preserve it. The 22-pixel
    // dark line goes down first and the 12-pixel white one on top, which leaves an outline 5
    // pixels wide on each side. In the reverse order the dark stroke would hide the white one.
    cairo_stroke_preserve(cr);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    buttonText(cr, cn ? "完成" : "Done!", cn ? 44 : 44, 144, 52, pal::teal, 118);
    sparkle(cr, 196, 22, 10);
  });
  addLocalized(jobs, "lp_next", ".png", 230, 110, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    pillBadge(cr, 6, 6, 218, 92, pal::sun);
    buttonText(cr, cn ? "开始" : "Next", 44, 96, 52, darker(pal::sun, 0.1), 120);
    drawGlyph(cr, Glyph::Play, 180, 52, 60, darker(pal::sun, 0.1));
  });
  addLocalized(jobs, "infod_rateUs", ".png", 270, 70, [](Picture& p, bool cn) {
    Glyph g = Glyph::Star;
    textPillButton(p, pal::sun, cn ? "给我们评分" : "Rate us", cn ? 30 : 32, &g);
  });
  addLocalized(jobs, "infod_contactUs", ".png", 270, 70, [](Picture& p, bool cn) {
    Glyph g = Glyph::Mail;
    textPillButton(p, pal::blue, cn ? "联系我们" : "Contact us", cn ? 30 : 32, &g);
  });
  // The save button is scaled by 45 / the height of the "show" tag, so the tag is 45 high and
  // the button keeps its natural size.
  for (bool sel : {false, true}) {
    // The flag is captured by value, so each of the four jobs made here keeps its own state. The
    // selected pictures use the same geometry and label as the plain ones and differ in a darker
    // base colour and the tint laid over them.
    addLocalized(jobs, sel ? "sharem_app_sel" : "sharem_app", ".png", 280, 100, [sel](Picture& p, bool cn) {
      Glyph g = Glyph::Heart;
      const Rgb base = sel ? darker(pal::rose, 0.12) : pal::rose;
      textPillButton(p, base, cn ? "保存到相册" : "Save", cn ? 32 : 40, &g);
      if (sel) {
        // Repeats the pill that textPillButton draws on a 280 x 100 picture: 280 - 10 = 270 wide,
        // 100 - 14 = 86 high, with 43 as half the height. A new button size or pill margin needs
        // these numbers adjusted as well. Being painted last, the tint also darkens the glyph and
        // the label.
        roundedRect(p.cr(), 5, 5, 270, 86, 43);
        setColor(p.cr(), hex(0x602040), 0.12);
        cairo_fill(p.cr());
      }
    });
  }
  addLocalized(jobs, "sharem_show", ".png", 150, 45, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    roundedRect(cr, 3, 3, 144, 39, 19);
    fillCandy(cr, pal::lilac, 3, 3, 144, 39, 3);
    buttonText(cr, cn ? "展示" : "Show", 24, 75, 22, pal::violet, 120);
  });

  // Start screen mode buttons: a picture disc with the mode's name on a ribbon.
  auto modeButton = [](Picture& p, Rgb base, const std::string& label, bool free) {
    // Paints from back to front: shadow, disc, the mode's picture, sparkles, ribbon tails, ribbon,
    // label. The disc reaches from y 12 to 204 and the ribbon from 176 to 246, so the ribbon hides
    // the disc's lower edge and whatever part of the picture hangs that low. The x values follow
    // the width, while the y values are fixed for a 260-pixel height.
    cairo_t* cr = p.cr();
    const double w = p.width();
    softShadow(cr, w / 2, 232, 120, 14);
    cairo_arc(cr, w / 2, 108, 96, 0, 2 * M_PI);
    fillCandy(cr, lighter(base, 0.55), w / 2 - 96, 12, 192, 192, 5);
    cairo_arc(cr, w / 2, 108, 80, 0, 2 * M_PI);
    setColor(cr, pal::white, 0.7);
    cairo_fill(cr);
    if (free) {
      // Each tool gets its own save and restore around translate and rotate, so it turns about its
      // own centre. Without the restore the brush would inherit the lipstick's shift and tilt.
      // With y pointing down a negative angle leans to the left: -0.35 is about 20 degrees
      // anticlockwise and 0.45 about 26 degrees clockwise.
      cairo_save(cr);
      cairo_translate(cr, w / 2 - 30, 110);
      cairo_rotate(cr, -0.35);
      drawLipstick(cr, 0, 0, 110, pal::rose, true);
      cairo_restore(cr);
      cairo_save(cr);
      cairo_translate(cr, w / 2 + 34, 104);
      cairo_rotate(cr, 0.45);
      drawBrush(cr, 0, 0, 120, pal::violet, pal::pink, 0);
      cairo_restore(cr);
    } else {
      // A hand mirror showing a star: copy the look.
      cairo_arc(cr, w / 2, 92, 52, 0, 2 * M_PI);
      fillCandy(cr, pal::sun, w / 2 - 52, 40, 104, 104, 5);
      cairo_arc(cr, w / 2, 92, 40, 0, 2 * M_PI);
      // The gradient is laid out in picture coordinates and spans exactly the glass, whose centre
      // at y 92 and radius 40 give 52 to 132. cairo_set_source takes its own reference to the
      // pattern, so the destroy below just releases the one created here. The other gradients in
      // this code are handled in the same way.
      cairo_pattern_t* g = cairo_pattern_create_linear(0, 52, 0, 132);
      addStop(g, 0, lighter(pal::sky, 0.5));
      addStop(g, 1, pal::sky);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      star(cr, w / 2, 94, 26, pal::pink, 4);
      roundedRect(cr, w / 2 - 12, 142, 24, 46, 10);
      fillCandy(cr, pal::sun, w / 2 - 12, 142, 24, 46, 4);
      glossHighlight(cr, w / 2 - 16, 76, 14, 8, 0.6);
    }
    sparkle(cr, w / 2 + 78, 36, 14);
    sparkle(cr, w / 2 - 84, 60, 10);
    // Ribbon with the label.
    const double ry = 176, rh = 70;
    // Draws the two swallow-tailed ends, with side as the mirror sign. At width 300 the left tail
    // has ex = 18: its inner edge lies at x 38, its outer corners at 0 and its notch at 14. The
    // right one mirrors this at 262, 300 and 286. The ribbon spans x 22 to 278 and is drawn
    // afterwards so that it covers both inner edges.
    for (int side = -1; side <= 1; side += 2) {
      cairo_new_path(cr);
      const double ex = w / 2 + side * 132;
      cairo_move_to(cr, ex - side * 20, ry + 12);
      cairo_line_to(cr, ex + side * 18, ry + 12);
      cairo_line_to(cr, ex + side * 4, ry + 40);
      cairo_line_to(cr, ex + side * 18, ry + rh + 8);
      cairo_line_to(cr, ex - side * 20, ry + rh + 8);
      cairo_close_path(cr);
      fillCandy(cr, darker(base, 0.12), ex - 20, ry + 12, 40, rh, 4);
    }
    pillBadge(cr, w / 2 - 128, ry, 256, rh, base);
    buttonText(cr, label, 36, w / 2, ry + rh / 2 - 2, base, 220);
  };
  addLocalized(jobs, "start_free", ".png", 300, 260, [modeButton](Picture& p, bool cn) {
    modeButton(p, pal::rose, cn ? "自由化妆" : "Free Play", true);
  });
  addLocalized(jobs, "start_copy", ".png", 300, 260, [modeButton](Picture& p, bool cn) {
    modeButton(p, pal::violet, cn ? "模仿挑战" : "Copy Look", false);
  });
  // Glass over a photo frame: a soft sheen; the button's area is what the child taps.
  jobs.push_back({"start_photoBtn.png", 180, 180, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    cairo_new_path(cr);
                    cairo_move_to(cr, 0, 0);
                    cairo_line_to(cr, 80, 0);
                    cairo_line_to(cr, 0, 110);
                    cairo_close_path(cr);
                    setColor(cr, pal::white, 0.16);
                    cairo_fill(cr);
                    // The previous fill emptied the path, so this move starts a separate shape.
                    // The band's two long edges, 100 to 138 and 124 to 170, slope almost like the
                    // triangle's 80 to 110, which makes both read as streaks of one reflection.
                    cairo_move_to(cr, 100, 0);
                    cairo_line_to(cr, 124, 0);
                    cairo_line_to(cr, 0, 170);
                    cairo_line_to(cr, 0, 138);
                    cairo_close_path(cr);
                    setColor(cr, pal::white, 0.12);
                    cairo_fill(cr);
                    sparkle(cr, 150, 150, 12, pal::white, 0.8);
                  }});

  // Tool bar.
  jobs.push_back({"tsv_bg.png", 768, 200, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // The rectangle runs past the 768 x 200 picture on the left, right and bottom.
                    // Its side and bottom borders are cut off, and just the top border shows,
                    // along with the last 8 pixels of each top corner's curve. The gradient ends
                    // at 200, where the picture ends, rather than at the bottom of the rectangle.
                    roundedRect(cr, -40, 14, 848, 240, 48);
                    cairo_pattern_t* g = cairo_pattern_create_linear(0, 14, 0, 200);
                    addStop(g, 0, pal::white);
                    addStop(g, 1, lighter(pal::pink, 0.72));
                    cairo_set_source(cr, g);
                    cairo_fill_preserve(cr);
                    cairo_pattern_destroy(g);
                    setColor(cr, darker(pal::pink, 0.2));
                    cairo_set_line_width(cr, 6);
                    cairo_stroke(cr);
                    // Scalloped ribbon along the top edge.
                    for (int i = 0; i < 40; ++i) {
                      // With y pointing down, the angles 0 to pi trace the lower half of a circle,
                      // and cairo_fill closes it with a straight top edge at y 20. Centres 22
                      // apart with radius 11 make neighbours touch. The bar drawn next covers y 10
                      // to 21 and hides those straight edges. Scallops beyond x 768 are clipped.
                      cairo_arc(cr, i * 22.0, 20, 11, 0, M_PI);
                      setColor(cr, i % 2 ? pal::pink : pal::lilac);
                      cairo_fill(cr);
                    }
                    cairo_rectangle(cr, 0, 10, 768, 11);
                    setColor(cr, pal::rose);
                    cairo_fill(cr);
                    // Polka dots.
                    for (int i = 0; i < 30; ++i) {
                      cairo_arc(cr, 14 + i * 26.0 + (i % 2) * 6, 60 + (i % 3) * 48, 5, 0, 2 * M_PI);
                      setColor(cr, pal::pink, 0.18);
                      cairo_fill(cr);
                    }
                  }});
  auto slideTab = [](Picture& p, Glyph g) {
    cairo_t* cr = p.cr();
    roundedRect(cr, 6, 6, 88, 82, 28);
    fillCandy(cr, pal::rose, 6, 6, 88, 82, 4);
    glossHighlight(cr, 30, 24, 18, 9, 0.35);
    drawGlyph(cr, g, 50, 46, 76, pal::rose);
  };
  jobs.push_back({"tsv_goDown.png", 100, 92, [slideTab](Picture& p) { slideTab(p, Glyph::ChevronDown); }});
  jobs.push_back({"tsv_goUp.png", 100, 92, [slideTab](Picture& p) { slideTab(p, Glyph::ChevronUp); }});
  auto dot = [](Picture& p, Rgb c, bool sel) {
    cairo_t* cr = p.cr();
    // All marks scale from the width: 26 pixels give r = 10, a ring of radius 7 and a heart of
    // size 10.5, while 34 pixels give r = 14. The selected page differs in shape as well as
    // colour, so it can be told apart without relying on colour.
    const double r = p.width() / 2.0 - 3;
    if (sel) {
      heartPath(cr, p.width() / 2.0, p.height() / 2.0 + 1, r * 1.05);
      fillCandy(cr, c, 0, 0, p.width(), p.height(), 2.5);
    } else {
      cairo_arc(cr, p.width() / 2.0, p.height() / 2.0, r * 0.7, 0, 2 * M_PI);
      setColor(cr, pal::white);
      cairo_fill_preserve(cr);
      setColor(cr, darker(c, 0.15));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  };
  jobs.push_back({"tsv_page.png", 26, 26, [dot](Picture& p) { dot(p, pal::pink, false); }});
  jobs.push_back({"tsv_page_sel.png", 26, 26, [dot](Picture& p) { dot(p, pal::rose, true); }});
  jobs.push_back({"cpo_page.png", 34, 34, [dot](Picture& p) { dot(p, pal::lilac, false); }});
  jobs.push_back({"cpo_page_sel.png", 34, 34, [dot](Picture& p) { dot(p, pal::sun, true); }});

  // Shared pieces.
  // The make-up brushes' stamp: dense in the middle and soft at the rim.
  jobs.push_back({"comm_brush.png", 48, 48, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // The colour is white throughout and the softness lies in the alpha alone. It
                    // falls slowly from 1 to 0.92 over the first 11.5 pixels, then to 0 at radius
                    // 23. That is also the radius of the filled circle, so the stamp has no
                    // visible rim.
                    cairo_pattern_t* g = cairo_pattern_create_radial(24, 24, 0, 24, 24, 23);
                    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
                    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.92);
                    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
                    cairo_set_source(cr, g);
                    cairo_arc(cr, 24, 24, 23, 0, 2 * M_PI);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                  }});
  jobs.push_back({"comm_brushFb.png", 48, 48, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    Rand rnd(7);
                    for (int i = 0; i < 60; ++i) {
                      // The square root spreads the dots evenly over the disc's area, given evenly
                      // spread values from 0 to 1; without it they would crowd towards the middle.
                      // The distance stays within 21 and the dot radius within 2.2, so the specks
                      // keep inside the 48-pixel picture. Alpha falls with distance, from 0.9 at
                      // the centre to 0.2 at 21.
                      const double a = rnd.next() * 2 * M_PI, d = std::sqrt(rnd.next()) * 21;
                      cairo_arc(cr, 24 + std::cos(a) * d, 24 + std::sin(a) * d, rnd.range(0.8, 2.2), 0, 2 * M_PI);
                      cairo_set_source_rgba(cr, 1, 1, 1, 0.9 - d / 30);
                      cairo_fill(cr);
                    }
                  }});
  jobs.push_back({"orange_edit.png", 200, 70, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 4, 4, 192, 62, 24);
                    fillCandy(cr, hex(0xFFA552), 4, 4, 192, 62, 4);
                    roundedRect(cr, 12, 12, 176, 46, 18);
                    setColor(cr, lighter(hex(0xFFA552), 0.5), 0.5);
                    cairo_set_line_width(cr, 2);
                    cairo_stroke(cr);
                  }});
  jobs.push_back({"mmb_cameraEffect.png", 768, 1152, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // The outer radius of 760 lies beyond the corners, which are about 692 pixels
                    // from the centre, so the last stop is not quite reached. A corner sits at
                    // (692 - 80) / 680 = 0.9 of the gradient and gets an alpha near 0.79. Inside
                    // radius 80 the first stop applies and the picture is fully opaque white.
                    cairo_pattern_t* g = cairo_pattern_create_radial(384, 576, 80, 384, 576, 760);
                    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
                    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.92);
                    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.98, 0.75);
                    cairo_set_source(cr, g);
                    cairo_paint(cr);
                    cairo_pattern_destroy(g);
                  }});
}

// ---------------------------------------------------------------- tools

namespace {

constexpr int kIcon = 130;

// ---- Pens: the tool pictures shown over the model while a brush paints. The game places and turns
// each one by fixed amounts from the finger, so the tip must stand on the picture pixel where the
// paint lands (x right, y down, in the 130 x 130 picture):
//   eyeshadow brushes, turned -90 degrees: 16 px right of the centre;
//   mascara wands and brow pencils, turned -35 degrees: near the top right corner;
//   hair spray, anchored at (0.5, 0.3) and turned -35 degrees: left of the anchor, a little up.
constexpr double kEyeshadowPenTipX = 81, kEyeshadowPenTipY = 65;
constexpr double kMascaraPenTipX = 98, kMascaraPenTipY = 5;
constexpr double kBrowPenTipX = 110, kBrowPenTipY = 6;
constexpr double kSprayNozzleX = 27, kSprayNozzleY = 72;
// This is the anchor (0.5, 0.3) in picture pixels. The fraction counts from the bottom while y
// runs down, so x = 130 * 0.5 = 65 and y = 130 * (1 - 0.3) = 91.
constexpr double kSprayAnchorX = 65, kSprayAnchorY = 91;

// A pen is drawn standing in its own frame, tip at the origin and body towards -y (the way the
// tool icons draw them, turned over); this maps that frame onto the picture so the body runs from
// the tip straight back through the picture centre.
void enterPenSpace(cairo_t* cr, double tipX, double tipY) {
  // The rotation turns the body direction onto the line from the tip to the picture centre; the
  // flip then makes local -y point along it. For the tip (81, 65), ux is 16 and uy is 0, so the
  // angle is 90 degrees and the body runs straight left. The tip must not coincide with the
  // centre, as len would be 0. The transform stays changed, so callers wrap this in save and
  // restore.
  const double ux = tipX - kIcon / 2.0, uy = tipY - kIcon / 2.0, len = std::hypot(ux, uy);
  cairo_translate(cr, tipX, tipY);
  cairo_rotate(cr, std::atan2(ux / len, -uy / len));
  cairo_scale(cr, 1, -1);
}

// Eyeshadow brush: the three sets differ in bristle shape (fine, medium, full) and colour; each
// size keeps the handle's end inside the picture.
void drawEyeshadowPen(cairo_t* cr, int variant) {
  // The variant, 0 to 2, picks the bristle colour directly and the shape in reverse, so variant 0
  // gets shape 2. The size is solved so that the whole brush, 0.62 + len of it, spans 76 pixels
  // from the tip at x 81 to x 5: shape 2 gives 76 / 0.84 = 90.5 and shape 0 gives 82.6. Shifting
  // the brush by 0.14 + len of its size puts its tip on the origin.
  static const unsigned tips[3] = {0xC9A7FF, 0x7FE0C4, 0x9B6BE8};
  const int shape = 2 - variant;
  const double len = shape == 0 ? 0.3 : shape == 1 ? 0.26 : 0.22;
  const double reach = kEyeshadowPenTipX - 5;  // tip to the handle's far end
  const double s = reach / (0.62 + len);
  cairo_save(cr);
  enterPenSpace(cr, kEyeshadowPenTipX, kEyeshadowPenTipY);
  drawBrush(cr, 0, -s * (0.14 + len), s, pal::lilac, hex(tips[variant]), shape);
  cairo_restore(cr);
}

// Mascara wand: cap handle, thin stem, dark spiral brush whose end is the tip. Longer brushes
// and wider bristles for the fuller lash sets.
void drawMascaraPen(cairo_t* cr, double s, int variant) {
  // All parts are placed backwards from the tip at y 0: the brush fills -s * len to 0, then come
  // the stem and the cap, whose far end is top. The stem starts 0.01 * s inside the cap and ends
  // 0.02 * s inside the brush, so no gap opens between them. For variant 0 at size 118, top is
  // -99.1. The variant indexes body and must be 0 to 2.
  const Rgb body[3] = {pal::rose, pal::violet, pal::blue};
  const Rgb ink = hex(0x4A3355);
  const double lw = s * 0.03;
  const double len = variant == 0 ? 0.22 : variant == 1 ? 0.28 : 0.3;
  const double top = -s * (0.62 + len);
  cairo_save(cr);
  enterPenSpace(cr, kMascaraPenTipX, kMascaraPenTipY);
  roundedRect(cr, -s * 0.08, top, s * 0.16, s * 0.34, s * 0.07);
  fillCandy(cr, body[variant], -s * 0.08, top, s * 0.16, s * 0.34, lw);
  glossHighlight(cr, -s * 0.035, top + s * 0.17, s * 0.018, s * 0.1, 0.5);
  roundedRect(cr, -s * 0.018, top + s * 0.33, s * 0.036, s * 0.31, s * 0.018);
  setColor(cr, hex(0xD8C8E8));
  cairo_fill_preserve(cr);
  setColor(cr, darker(hex(0xD8C8E8)));
  cairo_set_line_width(cr, lw * 0.6);
  cairo_stroke(cr);
  roundedRect(cr, -s * 0.07, -s * len, s * 0.14, s * len, s * 0.06);
  setColor(cr, ink);
  cairo_fill(cr);
  // Bristles, tapering towards the end so the tip reads as one point.
  for (int i = 0; i < 6; ++i) {
    const double yy = -s * len + s * 0.03 + i * s * len / 7;
    // Index 0 is the row nearest the stem and 5 the one nearest the tip, which is 65 percent as
    // wide. At size 118, variant 0 narrows from 11.8 to about 7.7 on each side of the stem. Each
    // line drops by 0.02 * s from left to right, which gives the spiral look.
    const double half = s * (0.1 + 0.02 * variant) * (1 - 0.35 * i / 5.0);
    cairo_move_to(cr, -half, yy);
    cairo_line_to(cr, half, yy + s * 0.02);
  }
  setColor(cr, ink);
  cairo_set_line_width(cr, s * 0.025);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_restore(cr);
}

// Brow pencil: striped pink barrel, sharpened wood, lead in the brow colour; thicker for the
// bolder brows.
void drawBrowPencilPen(cairo_t* cr, double s, int variant) {
  const Rgb lead[3] = {hex(0xC98A5E), hex(0x9B6A4A), hex(0x6E3F33)};
  // The width is the part that grows with the variant, from 0.11 to 0.145 to 0.18 of s; the
  // lengths stay the same. The pencil is 0.25 + 0.62 = 0.87 of s long, about 103 pixels at size
  // 118. The barrel runs 0.2 * w past the base of the cone, and the wood painted later covers the
  // overlap.
  const double w = s * (0.11 + 0.035 * variant);
  const double cone = s * 0.25, barrel = s * 0.62;
  cairo_save(cr);
  enterPenSpace(cr, kBrowPenTipX, kBrowPenTipY);
  roundedRect(cr, -w / 2, -cone - barrel, w, barrel + w * 0.2, w * 0.35);
  fillCandy(cr, lighter(pal::pink, 0.2), -w / 2, -cone - barrel, w, barrel, s * 0.03);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, -w / 2 + w * (0.25 + 0.25 * i), -cone - barrel + s * 0.05);
    cairo_line_to(cr, -w / 2 + w * (0.25 + 0.25 * i), -cone - s * 0.03);
  }
  setColor(cr, pal::white, 0.5);
  cairo_set_line_width(cr, s * 0.012);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -w / 2, -cone);
  cairo_line_to(cr, 0, 0);
  cairo_line_to(cr, w / 2, -cone);
  cairo_close_path(cr);
  setColor(cr, hex(0xF8DDBF));
  cairo_fill_preserve(cr);
  setColor(cr, darker(hex(0xF8DDBF)));
  cairo_set_line_width(cr, s * 0.025);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // The lead is a smaller triangle sharing the wood's tip at the origin. At 0.11 * s from the tip
  // the wood is 0.5 * w * 0.11 / 0.25 = 0.22 * w wide on each side, so a lead half-width of 0.2 *
  // w stays just inside it.
  cairo_move_to(cr, -w * 0.2, -s * 0.11);
  cairo_line_to(cr, 0, 0);
  cairo_line_to(cr, w * 0.2, -s * 0.11);
  cairo_close_path(cr);
  setColor(cr, lead[variant]);
  cairo_fill_preserve(cr);
  setColor(cr, darker(lead[variant]));
  cairo_set_line_width(cr, s * 0.02);
  cairo_stroke(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_restore(cr);
}

// Hair spray, the bar icon and the pen in one: a can lying along the line from the nozzle back
// through the pen's anchor, so the mist leaves the nozzle right where the paint lands.
void drawHairSprayPen(cairo_t* cr) {
  const double lw = 3.5, length = 80, radius = 20;
  // The can's axis comes from the two fixed points: dx = 38 and dy = 19 tilt it by about 26.6
  // degrees, and the anchor falls about 42.5 pixels along it, inside the can. Sizes are plain
  // pixels, so this drawing does not follow the size its caller is given; moving the nozzle or
  // anchor re-aims the can by itself.
  const double dx = kSprayAnchorX - kSprayNozzleX, dy = kSprayAnchorY - kSprayNozzleY;
  cairo_save(cr);
  cairo_translate(cr, kSprayNozzleX, kSprayNozzleY);
  cairo_rotate(cr, std::atan2(dy, dx));
  // Frame: nozzle at the origin, the can's bottom at x = length, its top side at -y.
  softShadow(cr, length * 0.55, radius + 4, length * 0.42, 5, 0.18);
  roundedRect(cr, 20, -radius, length - 20, 2 * radius, 11);
  fillCandy(cr, pal::mint, 20, -radius, length - 20, 2 * radius, lw);
  roundedRect(cr, 44, -radius, 18, 2 * radius, 2);
  setColor(cr, pal::white, 0.85);
  cairo_fill(cr);
  const Rgb dots[3] = {pal::pink, pal::mint, pal::sky};
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, 53, -10 + i * 10, 4, 0, 2 * M_PI);
    setColor(cr, dots[i]);
    cairo_fill(cr);
  }
  glossHighlight(cr, 50, -radius * 0.6, 24, 3.5, 0.45);
  roundedRect(cr, 8, -13, 15, 26, 4);  // cap
  fillCandy(cr, pal::lilac, 8, -13, 15, 26, lw);
  cairo_new_path(cr);  // nozzle
  cairo_move_to(cr, 0, -4);
  cairo_line_to(cr, 10, -7);
  cairo_line_to(cr, 10, 7);
  cairo_line_to(cr, 0, 4);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillCandy(cr, pal::violet, 0, -7, 10, 14, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_restore(cr);
  // Mist puffs and a sparkle above the spray's path, clear of the spot the nozzle points at.
  for (int i = 0; i < 3; ++i) {
    // These puffs come after the restore, so they use picture coordinates and do not turn with the
    // can. They grow as they drift up and left, from radius 3 at (22, 56) to 5.4 at (8, 38), while
    // the nozzle is at (27, 72).
    cairo_arc(cr, 22 - i * 7, 56 - i * 9, 3 + i * 1.2, 0, 2 * M_PI);
    setColor(cr, i % 2 ? pal::pink : pal::sky, 0.85);
    cairo_fill(cr);
  }
  sparkle(cr, 34, 34, 7, pal::white);
}

// One tool's number and drawings. The number goes into the file names, and both functions receive
// the context, a centre and a nominal size, which the pens partly or wholly ignore because they
// place themselves by their tip. Leaving part empty is how a tool says it has no separate "_zi"
// picture.
struct ToolArt {
  int value;
  std::function<void(cairo_t*, double cx, double cy, double s)> icon;
  std::function<void(cairo_t*, double cx, double cy, double s)> part;  // movable part, or empty
};

// Builds the list afresh on each call. Subtracting 9 links tools to the tables in itemTables: 51
// to 62 give 42 to 53, and 21 gives 12. Each of the three groups of three shares one pair of
// drawing functions and passes v, 0 to 2, by value, so tool 13 is eyeshadow variant 2.
std::vector<ToolArt> toolArts() {
  std::vector<ToolArt> t;
  t.push_back({1, [](cairo_t* cr, double x, double y, double s) { drawSponge(cr, x, y, s); },
               [](cairo_t* cr, double x, double y, double s) {
                 // The unit circle is turned into an ellipse by uneven scaling, then the transform
                 // is restored before filling. cairo keeps the finished path across the restore,
                 // so the outline gets an even width instead of being squashed with the shape, and
                 // the box passed to fillCandy can be given in ordinary coordinates.
                 cairo_save(cr);
                 cairo_translate(cr, x, y);
                 cairo_scale(cr, 0.42 * s, 0.32 * s);
                 cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                 cairo_restore(cr);
                 fillCandy(cr, pal::cream, x - 0.42 * s, y - 0.32 * s, 0.84 * s, 0.64 * s, s * 0.035);
                 roundedRect(cr, x - 0.14 * s, y - 0.36 * s, 0.28 * s, 0.14 * s, 0.07 * s);
                 fillCandy(cr, pal::rose, x - 0.14 * s, y - 0.36 * s, 0.28 * s, 0.14 * s, s * 0.03);
                 glossHighlight(cr, x - 0.15 * s, y - 0.1 * s, 0.14 * s, 0.07 * s, 0.5);
               }});
  t.push_back({10, [](cairo_t* cr, double x, double y, double s) { drawRougeTool(cr, x, y, s, true); },
               [](cairo_t* cr, double x, double y, double s) {
                 cairo_save(cr);
                 cairo_translate(cr, x, y);
                 cairo_rotate(cr, 0.5);
                 drawBrush(cr, 0, 0, s, pal::rose, hex(0xFFB3C6), 0);
                 cairo_restore(cr);
               }});
  for (int v = 0; v < 3; ++v) {
    t.push_back({11 + v, [v](cairo_t* cr, double x, double y, double s) { drawEyeshadowTool(cr, x, y, s, v, true); },
                 [v](cairo_t* cr, double, double, double) { drawEyeshadowPen(cr, v); }});
  }
  for (int v = 0; v < 3; ++v) {
    t.push_back({14 + v, [v](cairo_t* cr, double x, double y, double s) { drawMascaraTool(cr, x, y, s, v, false); },
                 [v](cairo_t* cr, double, double, double s) { drawMascaraPen(cr, s, v); }});
  }
  for (int v = 0; v < 3; ++v) {
    t.push_back({17 + v, [v](cairo_t* cr, double x, double y, double s) { drawPencilTool(cr, x, y, s, v); },
                 [v](cairo_t* cr, double, double, double s) { drawBrowPencilPen(cr, s, v); }});
  }
  t.push_back({20, [](cairo_t* cr, double x, double y, double s) { drawLipstick(cr, x, y, s, pal::rose, true); },
               [](cairo_t* cr, double x, double y, double s) { drawLipstick(cr, x, y, s, pal::rose, true); }});
  t.push_back({21, [](cairo_t* cr, double x, double y, double s) { drawDyeBottle(cr, x, y, s, pal::violet, 0); },
               [](cairo_t* cr, double x, double y, double s) { drawDyeBottle(cr, x, y, s, pal::violet, -0.5); }});
  // The null part means addToolJobs writes no "_zi" picture for tool 22. Its icon already has the
  // nozzle on the pixel the pen needs.
  t.push_back({22, [](cairo_t* cr, double, double, double) { drawHairSprayPen(cr); }, nullptr});
  t.push_back({50, [](cairo_t* cr, double x, double y, double s) { drawSkinPalette(cr, x, y, s); }, nullptr});
  t.push_back({51, [](cairo_t* cr, double x, double y, double s) { drawCheek(cr, x, y, s, pal::rose, 1); }, nullptr});
  t.push_back({52, [](cairo_t* cr, double x, double y, double s) { drawEyeItem(cr, x, y, s, pal::blue, 0, pal::lilac); }, nullptr});
  t.push_back({53, [](cairo_t* cr, double x, double y, double s) { drawEyeItem(cr, x, y, s, pal::blue, 1, pal::violet); }, nullptr});
  t.push_back({54, [](cairo_t* cr, double x, double y, double s) { drawEyeItem(cr, x, y, s, pal::teal, 2, pal::lilac); }, nullptr});
  t.push_back({55, [](cairo_t* cr, double x, double y, double s) {
                 cairo_arc(cr, x, y, s * 0.42, 0, 2 * M_PI);
                 fillCandy(cr, hex(0xFFE3D3), x - s * 0.42, y - s * 0.42, s * 0.84, s * 0.84, s * 0.03);
                 drawBrows(cr, x, y - s * 0.05, s * 1.1, hex(0x8A5A3C), 1);
                 sparkle(cr, x + s * 0.3, y + s * 0.22, s * 0.08, pal::sun);
               }, nullptr});
  t.push_back({56, [](cairo_t* cr, double x, double y, double s) { drawLips(cr, x, y, s * 1.1, pal::rose, 1); }, nullptr});
  t.push_back({57, [](cairo_t* cr, double x, double y, double s) {
                 drawFlower(cr, x - s * 0.05, y + s * 0.02, s * 0.9, pal::pink, pal::lemon, 5);
                 sparkle(cr, x + s * 0.34, y - s * 0.3, s * 0.1, pal::sun);
                 drawFlower(cr, x + s * 0.3, y + s * 0.3, s * 0.35, pal::lilac, pal::white, 5);
               }, nullptr});
  t.push_back({58, [](cairo_t* cr, double x, double y, double s) { drawHairIcon(cr, x, y, s, HairStyle::Braided, hex(0xB0703C)); }, nullptr});
  t.push_back({59, [](cairo_t* cr, double x, double y, double s) { drawHat(cr, x, y, s, pal::rose, 0); }, nullptr});
  t.push_back({60, [](cairo_t* cr, double x, double y, double s) { drawEarrings(cr, x, y, s, pal::sky, 3); }, nullptr});
  t.push_back({61, [](cairo_t* cr, double x, double y, double s) { drawNecklace(cr, x, y, s, pal::rose, 0); }, nullptr});
  t.push_back({62, [](cairo_t* cr, double x, double y, double s) { drawDress(cr, x, y, s, pal::lilac, 0); }, nullptr});
  t.push_back({63, [](cairo_t* cr, double x, double y, double s) { drawLandscapeCard(cr, x, y, s); }, nullptr});
  t.push_back({64, [](cairo_t* cr, double x, double y, double s) { drawFrameCard(cr, x, y, s); }, nullptr});
  t.push_back({65, [](cairo_t* cr, double x, double y, double s) { drawMagicWand(cr, x, y, s); }, nullptr});
  t.push_back({66, [](cairo_t* cr, double x, double y, double s) { drawCamera(cr, x, y, s, pal::pink); }, nullptr});
  return t;
}

// The rouge pen: brush size, and where its bristle tip lies in the picture (pixels from the
// top-left). drawBrush's tip lies kBrushTipReach * size below the centre it is given.
constexpr double kRougePenSize = 100;
constexpr double kRougePenTipX = 60;
constexpr double kRougePenTipY = 31;
// Equals the 0.14 + 0.3 used in brushBristlePath for the distance from the brush's centre to its
// bristle tip. The two have to change together, or the tip moves off the point set by
// kRougePenTipX and kRougePenTipY.
constexpr double kBrushTipReach = 0.44;

// Rouge brush pen: the bristles are a window; the tinted picture behind shows the colour.
void brushBristlePath(cairo_t* cr, double cx, double cy, double s, double inset) {
  // Builds the bristle outline for a brush centred at (cx, cy), from 0.14 * s to 0.44 * s along
  // +y. The inset pulls in the sides and the tip but leaves the base line where it is. At size 100
  // an inset of 2.5 moves the tip from 44 to 41.5 and the base half-width from 10.4 to 7.9. The
  // window and its tint use the same path with different insets.
  const double w = 0.13, len = 0.3;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * w * 0.8 + inset, cy + s * 0.14);
  cairo_curve_to(cr, cx - s * w * 1.6 + inset, cy + s * (0.14 + len * 0.6), cx - s * w * 0.4, cy + s * (0.14 + len) - inset, cx, cy + s * (0.14 + len) - inset);
  cairo_curve_to(cr, cx + s * w * 0.4, cy + s * (0.14 + len) - inset, cx + s * w * 1.6 - inset, cy + s * (0.14 + len * 0.6), cx + s * w * 0.8 - inset, cy + s * 0.14);
  cairo_close_path(cr);
}

// Outlines the lipstick's slanted bullet for a lipstick centred at (cx, cy), with the high point
// on the right. As with the bristles, the inset narrows the sides and lowers the top but keeps the
// base. With centre (65, 70), size 118 and no inset it spans x 50.8 to 79.2 and y 15.7 to 60.6.
void lipBulletPath(cairo_t* cr, double cx, double cy, double s, double inset) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.12 + inset, cy - s * 0.08);
  cairo_line_to(cr, cx - s * 0.12 + inset, cy - s * 0.3);
  cairo_curve_to(cr, cx - s * 0.12 + inset, cy - s * 0.38, cx - s * 0.04, cy - s * 0.46 + inset, cx + s * 0.12 - inset, cy - s * 0.46 + inset * 1.5);
  cairo_line_to(cr, cx + s * 0.12 - inset, cy - s * 0.08);
  cairo_close_path(cr);
}

// Fills the current path from white at y0 to 0.8 grey at y1, outlines it in 0.62 grey and leaves
// the path empty. A colour channel of 200 multiplied by these greys becomes 200 at the light end,
// 186 at the 0.6 stop, 160 at the dark end and 124 on the outline. Both y values are in the
// caller's current coordinates.
void tintableFill(cairo_t* cr, double y0, double y1) {
  // Light greys so a multiplied tint keeps soft shading; white highlight on top.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.6, 0.93, 0.93, 0.93, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.8, 0.8, 1);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.62, 0.62, 0.62, 1);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

}  // namespace

void addToolJobs(std::vector<Job>& jobs) {
  for (const ToolArt& art : toolArts()) {
    const std::string stem = "tp_toolIcon_" + std::to_string(art.value);
    // The list being looped over is a temporary that disappears after the loop, while the jobs run
    // later. Each job therefore takes its own copy of the function instead of a reference to art.
    // The same holds for part below. Size 118 leaves a nominal 6-pixel margin on each side of the
    // 130-pixel tile.
    auto icon = art.icon;
    jobs.push_back({stem + ".png", kIcon, kIcon, [icon](Picture& p) { icon(p.cr(), kIcon / 2.0, kIcon / 2.0, 118); }});
    // The shadow does not depend on the tool, so each tool gets the same picture under its own
    // name.
    jobs.push_back({stem + "_sh.png", kIcon, kIcon, [](Picture& p) {
                      softShadow(p.cr(), kIcon / 2.0, kIcon / 2.0 + 44, 50, 14, 0.3);
                    }});
    if (art.part) {
      auto part = art.part;
      jobs.push_back({stem + "_zi.png", kIcon, kIcon, [part](Picture& p) { part(p.cr(), kIcon / 2.0, kIcon / 2.0, 118); }});
    }
  }
  // Rouge brush pen and its tintable bristles. The brush stands upside down (bristles up) with
  // its tip at (60, 31): turned by the pen's -35 degrees, that is where the stroke lands, 24
  // points left of and 25 points above the pen's centre.
  const auto rougePenSpace = [](cairo_t* cr) {
    // Moves the origin to (60, 75) and flips y, so the bristle tip at local (0, 44) lands on (60,
    // 31). From the centre (65, 65) that is (-5, -34), which a turn of -35 degrees takes to about
    // (-24, -25). Both rouge pen pictures must go through this mapping, otherwise the tint would
    // not line up with the window.
    cairo_translate(cr, kRougePenTipX, kRougePenTipY + kRougePenSize * kBrushTipReach);
    cairo_scale(cr, 1, -1);
  };
  jobs.push_back({"tp_pen_10.png", kIcon, kIcon, [rougePenSpace](Picture& p) {
                    cairo_t* cr = p.cr();
                    rougePenSpace(cr);
                    drawBrush(cr, 0, 0, kRougePenSize, pal::rose, pal::white, 0);
                    // CLEAR makes the covered pixels transparent whatever the source colour, so it
                    // has to follow drawBrush to cut the window out of the finished brush. The 2.5
                    // inset keeps a rim around the hole, and the tint picture, drawn with no
                    // inset, reaches under that rim so that no gap shows. The operator is set back
                    // to OVER so later drawing on this context behaves normally.
                    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                    brushBristlePath(cr, 0, 0, kRougePenSize, 2.5);
                    cairo_fill(cr);
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                  }});
  jobs.push_back({"tp_pen_col_10.png", kIcon, kIcon, [rougePenSpace](Picture& p) {
                    cairo_t* cr = p.cr();
                    rougePenSpace(cr);
                    brushBristlePath(cr, 0, 0, kRougePenSize, 0);
                    tintableFill(cr, kRougePenSize * 0.13, kRougePenSize * kBrushTipReach);
                    glossHighlight(cr, -kRougePenSize * 0.04, kRougePenSize * 0.22, 3.5, 8.5, 0.6);
                  }});
  jobs.push_back({"tp_pen_20.png", kIcon, kIcon, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // The centre (65, 70) and size 118 appear here, in the cut-out path and again
                    // in tp_pen_col_20.png. All of them must stay equal for the hole and the
                    // tinted bullet to coincide.
                    drawLipstick(cr, 65, 70, 118, pal::white, false);
                    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                    lipBulletPath(cr, 65, 70, 118, 2.5);
                    cairo_fill(cr);
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                  }});
  jobs.push_back({"tp_pen_col_20.png", kIcon, kIcon, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    lipBulletPath(cr, 65, 70, 118, 0);
                    // The range 16 to 61 follows the bullet, whose top is at 70 - 0.46 * 118 =
                    // 15.7 and whose base is at 70 - 0.08 * 118 = 60.6, so the shading uses its
                    // full range of greys.
                    tintableFill(cr, 70 - 54, 70 - 9);
                    glossHighlight(cr, 59, 42, 3, 11, 0.7);
                  }});

  // Details table.
  jobs.push_back({"tdv_bg.png", 172, 650, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // The panel is 220 wide in a 172-pixel picture, so its right side and right
                    // corners are cut off and that edge stays open. The dashed line further down
                    // is set 10 pixels in and runs off the right in the same way.
                    roundedRect(cr, 4, 4, 220, 642, 40);
                    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 172, 0);
                    addStop(g, 0, pal::white);
                    addStop(g, 1, lighter(pal::lilac, 0.7));
                    cairo_set_source(cr, g);
                    cairo_fill_preserve(cr);
                    cairo_pattern_destroy(g);
                    setColor(cr, darker(pal::lilac));
                    cairo_set_line_width(cr, 6);
                    cairo_stroke(cr);
                    roundedRect(cr, 14, 14, 220, 622, 30);
                    setColor(cr, pal::pink, 0.6);
                    cairo_set_line_width(cr, 3);
                    static const double dash[2] = {8, 8};
                    cairo_set_dash(cr, dash, 2, 0);
                    cairo_stroke(cr);
                    // Switches dashes off again, because the setting stays on the context and
                    // would break up any outline stroked after this, such as those of the bow.
                    cairo_set_dash(cr, nullptr, 0, 0);
                    // Bow on top, hearts at the bottom.
                    for (int side = -1; side <= 1; side += 2) {
                      // Each pass draws one loop of the bow, mirrored by side, starting and ending
                      // at (90, 32). The round knot drawn afterwards with radius 8 covers the
                      // point where the two loops meet.
                      cairo_new_path(cr);
                      cairo_move_to(cr, 90, 32);
                      cairo_curve_to(cr, 90 + side * 14, 8, 90 + side * 40, 14, 90 + side * 34, 34);
                      cairo_curve_to(cr, 90 + side * 32, 50, 90 + side * 14, 46, 90, 32);
                      fillCandy(cr, pal::rose, 50, 10, 80, 44, 3);
                    }
                    cairo_arc(cr, 90, 32, 8, 0, 2 * M_PI);
                    fillCandy(cr, pal::pink, 82, 24, 16, 16, 3);
                    for (int i = 0; i < 3; ++i) heart(cr, 60 + i * 30, 626 - (i % 2) * 6, 10, i % 2 ? pal::lilac : pal::pink);
                  }});
  jobs.push_back({"tdv_cellFrame.png", 124, 124, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    softShadow(cr, 62, 116, 50, 7, 0.2);
                    roundedRect(cr, 5, 5, 114, 112, 28);
                    fillCandy(cr, pal::white, 5, 5, 114, 112, 0);
                    roundedRect(cr, 5, 5, 114, 112, 28);
                    setColor(cr, darker(pal::pink, 0.15));
                    cairo_set_line_width(cr, 5);
                    cairo_stroke(cr);
                  }});
  jobs.push_back({"tdv_cell_frame_zi.png", 112, 112, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 4, 4, 104, 104, 24);
                    cairo_pattern_t* g = cairo_pattern_create_radial(44, 40, 8, 56, 56, 78);
                    addStop(g, 0, pal::white);
                    addStop(g, 1, lighter(pal::pink, 0.78));
                    cairo_set_source(cr, g);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                  }});
  // Static because the jobs index this table after the function has returned. A static can be used
  // in a lambda without being captured, so a plain local array would not work here.
  static const Rgb frameColors[5] = {pal::pink, pal::lilac, pal::violet, pal::peach, pal::rose};
  auto colorFrame = [](Picture& p, Rgb c) {
    cairo_t* cr = p.cr();
    roundedRect(cr, 5, 5, 106, 106, 26);
    roundedRect(cr, 13, 13, 90, 90, 20);
    // The path holds two nested rectangles, and the even-odd rule leaves the inner one empty,
    // giving a frame 13 - 5 = 8 pixels wide. Under the winding rule two rectangles traced the same
    // way would fill solid. The default rule is restored at once because the setting stays on the
    // context.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillCandy(cr, c, 5, 5, 106, 106, 3);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    sparkle(cr, 96, 20, 9);
  };
  jobs.push_back({"tdv_color_frame.png", 116, 116, [colorFrame](Picture& p) { colorFrame(p, pal::sky); }});
  for (int i = 0; i < 5; ++i) {
    jobs.push_back({"tdv_color_frame_" + std::to_string(i) + ".png", 116, 116,
                    [colorFrame, i](Picture& p) { colorFrame(p, frameColors[i]); }});
  }
  // Tintable colour shapes (white with grey shading, multiplied by the chosen colour).
  auto colorShape = [](Picture& p, int kind) {
    cairo_t* cr = p.cr();
    // Half of the 92-pixel tile. Kinds 0 to 4 are the numbers in the tdv_color_icon_ file names,
    // so reordering the cases would swap the pictures' contents. Any other value draws the drop,
    // and the unnumbered icon passes 5 to get it. Each case leaves a single path for the shared
    // fill below.
    const double c = 46;
    cairo_new_path(cr);
    switch (kind) {
      case 0:  // Blush puff.
        cairo_arc(cr, c, c, 34, 0, 2 * M_PI);
        break;
      case 1:  // Pressed eyeshadow pan.
        roundedRect(cr, 12, 12, 68, 68, 22);
        break;
      case 2:  // Lash fan.
        cairo_move_to(cr, 12, 62);
        cairo_curve_to(cr, 30, 78, 62, 78, 80, 62);
        // The curve before this ends on the right, so the loop counts down to walk the lashes from
        // right to left and close the shape without crossing itself. The angles run from 1.9 pi to
        // 1.1 pi, the upper half since y points down. Each step adds an inner point at radius 30
        // and an outer one at about 45, producing seven teeth.
        for (int i = 6; i >= 0; --i) {
          const double a = M_PI * (1.1 + i * 0.8 / 6);
          cairo_line_to(cr, c + std::cos(a) * 30, 66 + std::sin(a) * 30);
          cairo_line_to(cr, c + std::cos(a) * 44, 66 + std::sin(a) * 46);
        }
        cairo_close_path(cr);
        break;
      case 3:  // Brow stroke.
        cairo_move_to(cr, 10, 62);
        cairo_curve_to(cr, 26, 24, 62, 20, 84, 48);
        cairo_curve_to(cr, 62, 38, 34, 44, 10, 62);
        cairo_close_path(cr);
        break;
      case 4:  // Lips.
        cairo_move_to(cr, 8, 48);
        cairo_curve_to(cr, 20, 24, 36, 22, 46, 34);
        cairo_curve_to(cr, 56, 22, 72, 24, 84, 48);
        cairo_curve_to(cr, 70, 78, 22, 78, 8, 48);
        cairo_close_path(cr);
        break;
      default:  // Paint drop.
        cairo_move_to(cr, c, 8);
        cairo_curve_to(cr, 62, 30, 80, 46, 80, 60);
        cairo_curve_to(cr, 80, 80, 62, 86, c, 86);
        cairo_curve_to(cr, 30, 86, 12, 80, 12, 60);
        cairo_curve_to(cr, 12, 46, 30, 30, c, 8);
        cairo_close_path(cr);
    }
    tintableFill(cr, 10, 84);
    glossHighlight(cr, 32, 34, 11, 7, 0.7);
  };
  jobs.push_back({"tdv_color_icon.png", 92, 92, [colorShape](Picture& p) { colorShape(p, 5); }});
  for (int i = 0; i < 5; ++i) {
    jobs.push_back({"tdv_color_icon_" + std::to_string(i) + ".png", 92, 92,
                    [colorShape, i](Picture& p) { colorShape(p, i); }});
  }
  static const unsigned rainbows[8][4] = {
      {0x2F6FD8, 0x4FA3F0, 0x8FD3FF, 0x1E4FA8}, {0xFF5F7E, 0xFFC93C, 0x7FE0C4, 0x4FA3F0},
      {0xFF8FB8, 0xC9A7FF, 0x8FD3FF, 0xFF8FB8}, {0xFFE27A, 0xFF8A6B, 0xF2557F, 0xFFE27A},
      {0x7FE0C4, 0x33BFA7, 0x8FD3FF, 0xC9A7FF}, {0x9B6BE8, 0xF2557F, 0xFFC93C, 0x9B6BE8},
      {0xFFC1A1, 0xFF8FB8, 0xC9A7FF, 0x7FE0C4}, {0x33BFA7, 0xFFE27A, 0xFF8A6B, 0x9B6BE8}};
  // The names count from 1 while the table counts from 0, hence the n - 1 below; n must stay
  // within the table's eight rows. The outline repeats the drop that colorShape draws by default,
  // with its middle at 46, so a change to one shape needs the same change in the other.
  for (int n = 1; n <= 8; ++n) {
    jobs.push_back({"tdv_mColor" + std::to_string(n) + "_icon.png", 92, 92, [n](Picture& p) {
                      cairo_t* cr = p.cr();
                      cairo_new_path(cr);
                      cairo_move_to(cr, 46, 8);
                      cairo_curve_to(cr, 62, 30, 80, 46, 80, 60);
                      cairo_curve_to(cr, 80, 80, 62, 86, 46, 86);
                      cairo_curve_to(cr, 30, 86, 12, 80, 12, 60);
                      cairo_curve_to(cr, 12, 46, 30, 30, 46, 8);
                      cairo_close_path(cr);
                      cairo_pattern_t* g = cairo_pattern_create_linear(12, 10, 80, 86);
                      // Spreads the four colours at 0, 1/3, 2/3 and 1 along the diagonal. Dividing
                      // by 3.0 matters: integer division would put the first three stops at 0.
                      for (int i = 0; i < 4; ++i) addStop(g, i / 3.0, hex(rainbows[n - 1][i]));
                      cairo_set_source(cr, g);
                      cairo_fill_preserve(cr);
                      cairo_pattern_destroy(g);
                      setColor(cr, darker(hex(rainbows[n - 1][0])));
                      cairo_set_line_width(cr, 3);
                      cairo_stroke(cr);
                      glossHighlight(cr, 32, 40, 10, 7, 0.6);
                      sparkle(cr, 64, 66, 9);
                      sparkle(cr, 30, 70, 6);
                    }});
  }
  jobs.push_back({"tdv_clear.png", 112, 112, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // The block is drawn around its own centre, tilted by about 29 degrees
                    // anticlockwise, with the pink end laid over the left 34 of its 80 pixels. The
                    // restore comes before the sparkles so that their positions are ordinary
                    // picture coordinates.
                    cairo_save(cr);
                    cairo_translate(cr, 56, 58);
                    cairo_rotate(cr, -0.5);
                    softShadow(cr, 0, 30, 40, 8, 0.2);
                    roundedRect(cr, -40, -22, 80, 44, 14);
                    fillCandy(cr, pal::sky, -40, -22, 80, 44, 4);
                    roundedRect(cr, -40, -22, 34, 44, 14);
                    fillCandy(cr, pal::pink, -40, -22, 34, 44, 4);
                    glossHighlight(cr, -22, -12, 12, 5, 0.5);
                    cairo_restore(cr);
                    sparkle(cr, 90, 24, 10);
                    sparkle(cr, 24, 90, 7);
                  }});
  jobs.push_back({"tdv_clear_seledTip.png", 124, 124, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 6, 6, 112, 112, 28);
                    setColor(cr, darker(pal::sun, 0.2));
                    cairo_set_line_width(cr, 8);
                    // Preserving the path lets the 4-pixel lemon line run down the middle of the
                    // 8-pixel darker one, which leaves a 2-pixel edge on both sides.
                    cairo_stroke_preserve(cr);
                    setColor(cr, pal::lemon);
                    cairo_set_line_width(cr, 4);
                    cairo_stroke(cr);
                    cairo_arc(cr, 100, 100, 16, 0, 2 * M_PI);
                    fillCandy(cr, pal::teal, 84, 84, 32, 32, 3);
                    cairo_move_to(cr, 92, 100);
                    cairo_line_to(cr, 98, 106);
                    cairo_line_to(cr, 108, 94);
                    setColor(cr, pal::white);
                    cairo_set_line_width(cr, 4);
                    cairo_stroke(cr);
                  }});
  jobs.push_back({"tdv_color_seledTip.png", 130, 135, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // Inside radius 40 the first stop applies, so the middle is an even lemon;
                    // from there the glow fades to nothing at 66. The picture's half-width is 65,
                    // so the fade ends practically at the side edges and the corners stay clear
                    // apart from the border.
                    cairo_pattern_t* g = cairo_pattern_create_radial(65, 67, 40, 65, 67, 66);
                    addStop(g, 0, pal::lemon, 0.95);
                    addStop(g, 0.7, pal::sun, 0.7);
                    addStop(g, 1, pal::sun, 0);
                    cairo_set_source(cr, g);
                    roundedRect(cr, 0, 0, 130, 135, 34);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                    roundedRect(cr, 5, 6, 120, 122, 30);
                    setColor(cr, darker(pal::sun, 0.15));
                    cairo_set_line_width(cr, 5);
                    cairo_stroke(cr);
                    sparkle(cr, 114, 16, 12);
                    sparkle(cr, 14, 120, 9);
                  }});
}

// ---------------------------------------------------------------- item icons

std::string modelPictureForCell(int table, int cell) {
  // Builds the file name from the table's prefix and the cell number, so table 42 with cell 3
  // gives mods_rouge_3.png. An empty string tells the caller to use drawItemIcon instead. Cell 0
  // is empty in all tables but 53, matching the "none" cell that drawItemIcon draws; in table 53
  // cell 0 is a real item. Table 12 is the one whose pictures are JPEG.
  const std::string c = std::to_string(cell);
  switch (table) {
    case 42: return cell > 0 ? "mods_rouge_" + c + ".png" : "";
    case 43: return cell > 0 ? "mods_pupil_" + c + ".png" : "";
    case 44: return cell > 0 ? "mods_es_" + c + ".png" : "";
    case 45: return cell > 0 ? "mods_el_" + c + ".png" : "";
    case 46: return cell > 0 ? "mods_eb_" + c + ".png" : "";
    case 47: return cell > 0 ? "mods_lg_" + c + ".png" : "";
    case 48: return cell > 0 ? "mods_ff_" + c + ".png" : "";
    case 49: return cell > 0 ? "mods_hair_tp_clip_" + c + ".png" : "";
    case 50: return cell > 0 ? "mods_hat_" + c + ".png" : "";
    case 51: return cell > 0 ? "mods_er_" + c + ".png" : "";
    case 52: return cell > 0 ? "mods_nl_" + c + ".png" : "";
    case 53: return "mods_colthes_" + c + ".png";
    case 12: return cell > 0 ? "mods_hair_color_" + c + ".jpg" : "";
    default: return "";
  }
}

void drawItemIcon(Picture& p, int table, int cell) {
  static const unsigned hues[] = {0xFF8FB8, 0xC9A7FF, 0x8FD3FF, 0x7FE0C4, 0xFFC93C, 0xFF8A6B,
                                  0x9B6BE8, 0x33BFA7, 0xF2557F, 0x4FA3F0, 0xFFE27A, 0xFFC1A1};
  // Adding the table number shifts the colour order, so the same cell looks different in
  // neighbouring tables. Table 42, cell 1 gives 43 % 12 = 7, the teal 0x33BFA7. Colours repeat
  // after twelve cells. The 12 must match the length of hues, and the sum must not be negative,
  // since the remainder would be negative as well.
  const Rgb c = hex(hues[(cell + table) % 12]);
  cairo_t* cr = p.cr();
  const double x = p.width() / 2.0, y = p.height() / 2.0, s = p.width() * 0.92;
  // Cell 0 means "nothing chosen" and gets a mark instead of an item. The dye table keeps a white
  // bottle and puts a half-size mark at its lower right. Table 53 is left out because its cell 0
  // is a real item.
  if (cell == 0 && table != 53) {
    if (table == 12) {
      drawDyeBottle(cr, x, y, s, pal::white, 0);
      drawNoneMark(cr, x + s * 0.25, y + s * 0.25, s * 0.5);
    } else {
      drawNoneMark(cr, x, y, s);
    }
    return;
  }
  // Counts real items from 0, since cell 0 has been dealt with above. Table 53 can still arrive
  // here with cell 0, which would make v -1, so its case passes cell itself.
  const int v = cell - 1;
  switch (table) {
    case 12: drawDyeBottle(cr, x, y, s, c, 0); break;
    case 42: drawCheek(cr, x, y, s, c, v); break;
    case 43: drawEyeItem(cr, x, y, s, c, 0, pal::lilac); break;
    case 44: drawEyeItem(cr, x, y, s, pal::blue, 1, c); break;
    case 45: drawEyeItem(cr, x, y, s, pal::teal, v % 2 ? 2 : 0, c); break;
    case 46: drawBrows(cr, x, y, s * 1.2, darker(c, 0.45), v); break;
    case 47: drawLips(cr, x, y, s * 1.1, c, v); break;
    // The remainder cycles through 5, 6 and 7 petals: cell 1 has 5, cell 3 has 7 and cell 4 is
    // back to 5. Table 49 uses the same idea with v % 5 to keep the hair style number between 0
    // and 4 however many cells the table has.
    case 48: drawFlower(cr, x, y, s * 0.9, c, pal::lemon, 5 + v % 3); break;
    case 49: drawHairIcon(cr, x, y, s, static_cast<HairStyle>(v % 5), darker(c, 0.3)); break;
    case 50: drawHat(cr, x, y, s, c, v); break;
    case 51: drawEarrings(cr, x, y, s, c, v); break;
    case 52: drawNecklace(cr, x, y, s, c, v); break;
    case 53: drawDress(cr, x, y, s, c, cell); break;
    default: drawNoneMark(cr, x, y, s);
  }
}

}  // namespace ui
