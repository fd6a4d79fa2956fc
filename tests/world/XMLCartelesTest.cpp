/*
 * Checks how XMLCarteles parses sign definitions from text into TCartelDef entries that each hold
 * TImagenDef images. The tests cover the attribute vocabulary, the values that carry over from one
 * image or sign to the next, and the clamping and conversion of numbers. Each bad value must give
 * an issue with its file, line and a text saying what was found and what value is used instead.
 */
#include "base/Log.h"
#include "world/XMLCarteles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XMLCartelesTest, VocabularyAndWhatCarriesOverBetweenImagesAndSigns) {
    XMLCarteles loader;
    // For this text with no issues, parseText returns 1.
    ASSERT_EQ(loader.parseText(R"(<carteles>
<path_texturas value="carteles/"/>
<cartel name="uno">
  <tinte color="0 128 300" color_i="10 20 30"/>
  <imagen tex="a.dds" mask="m.dds">
    <posicion xy="0.25 0.5" x="Centro" y="D" centrado="true" rotacion="0.5" offset="10 -20"/>
    <dimension scale="2" size="0.1 0.1"/>
  </imagen>
  <imagen tex="b.dds"/>
  <imagen tex="c.dds"><posicion/><dimension size="0.3 0.4"/></imagen>
  <imagen tex="d.dds"><dimension/></imagen>
</cartel>
<cartel name="dos"/>
</carteles>)",
                               "carteles.xml"),
              1);
    EXPECT_TRUE(loader.getIssues().empty());
    const std::vector<TCartelDef>& defs = loader.getCarteles();
    ASSERT_EQ(defs.size(), 2u);
    const TCartelDef& uno = defs[0];
    EXPECT_EQ(uno.name, "uno");
    // "0 128 300" gives 0, 128, 255 because 300 is clamped to 255, and alpha is always 255.
    EXPECT_EQ(uno.tint, (TColorBytes{0, 128, 255, 255}));
    EXPECT_EQ(uno.initialTint, (TColorBytes{10, 20, 30, 255}));
    ASSERT_EQ(uno.images.size(), 4u);

    const TImagenDef& a = uno.images[0];
    // Texture and mask names get the path_texturas value as a prefix.
    EXPECT_EQ(a.texture, "carteles/a.dds");
    EXPECT_EQ(a.mask, "carteles/m.dds");
    EXPECT_FLOAT_EQ(a.x, 0.25f);
    // The letter is the first character of the x value: "Centro" gives 'C'.
    EXPECT_EQ(a.letterX, 'C');
    EXPECT_EQ(a.letterY, 'D');
    EXPECT_TRUE(a.centred);
    EXPECT_FLOAT_EQ(a.rotation, 0.5f);
    // Offsets are divided by 100: "10 -20" gives 0.1 and -0.2.
    EXPECT_FLOAT_EQ(a.offsetX, 0.1f);
    EXPECT_FLOAT_EQ(a.offsetY, -0.2f);
    EXPECT_TRUE(a.useScale) << "scale wins over size";
    EXPECT_FLOAT_EQ(a.scale, 2.0f);

    // No posicion or dimension of its own: the previous image's.
    const TImagenDef& b = uno.images[1];
    // The mask is not carried over from image a; an image without a mask gets this default name
    // under the texture path.
    EXPECT_EQ(b.mask, "carteles/hobbelin_mask.dds");
    EXPECT_FLOAT_EQ(b.y, 0.5f);
    EXPECT_EQ(b.letterY, 'D');
    EXPECT_FLOAT_EQ(b.offsetY, -0.2f);
    EXPECT_TRUE(b.useScale);

    // An empty posicion resets the numbers but keeps the letters.
    const TImagenDef& c = uno.images[2];
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_FLOAT_EQ(c.offsetX, 0.0f);
    EXPECT_FALSE(c.centred);
    EXPECT_EQ(c.letterX, 'C');
    // A dimension with only size turns scale off, and height is the second number of size: "0.3
    // 0.4" gives 0.4.
    EXPECT_FALSE(c.useScale);
    EXPECT_FALSE(c.naturalSize);
    EXPECT_FLOAT_EQ(c.height, 0.4f);
    // An empty dimension gives the image its natural size.
    EXPECT_TRUE(uno.images[3].naturalSize);

    // The next sign keeps the tint colours and starts without images.
    EXPECT_EQ(defs[1].tint, uno.tint);
    EXPECT_TRUE(defs[1].images.empty());
}

struct BadSigns {
    const char* fault;
    const char* xml;
    int line;
    const char* mentions;
};

// Signs are parsed even outside a cartel: several rows put posicion directly under the root and
// still expect an issue at that line.
const BadSigns kBadSigns[] = {
    {"tint with two numbers", "<c>\n<cartel name='a'>\n<tinte color='1 2'/>\n</cartel></c>", 3,
     "color"},
    {"initial tint not numbers", "<c>\n<tinte color_i='red'/></c>", 2, "color_i"},
    {"position with one number", "<c>\n\n<posicion xy='0.5'/></c>", 3, "xy"},
    {"offset not numbers", "<c>\n<posicion offset='a b'/></c>", 2, "offset"},
    {"size with one number", "<c>\n<imagen tex='a'>\n\n<dimension size='1'/></imagen></c>", 4,
     "size"},
    {"sign without name", "<c>\n<cartel>\n</cartel></c>", 2, "name"},
    {"image without texture", "<c>\n<cartel name='a'><imagen/></cartel></c>", 2, "tex"},
    {"position that is no number", "<c>\n<posicion xy='nan 1'/></c>", 2, "xy"},
    {"scale that is a word", "<c>\n<imagen tex='a'>\n<dimension scale='huge'/></imagen></c>", 3,
     "<dimension> 'scale': expected a number, found 'huge'; 1 used"},
    {"scale of nothing", "<c>\n<imagen tex='a'>\n<dimension scale='0'/></imagen></c>", 3,
     "<dimension> 'scale': expected a scale above 0, found '0'; 1 used"},
    {"rotation with a unit", "<c>\n<posicion rotacion='90deg'/></c>", 2,
     "<posicion> 'rotacion': expected a number, found '90deg'; 90 used"},
    {"centring that is neither", "<c>\n<posicion centrado='si'/></c>", 2,
     "<posicion> 'centrado': expected true or false, found 'si'; false used"},
    {"tint with a word", "<c>\n<cartel name='a'>\n<tinte color='255 red 0'/>\n</cartel></c>", 3,
     "<tinte> 'color': expected 3 numbers, found '255 red 0'; 255 255 255 used, the previous "
     "colour"},
};

// A scale that is no scale ("huge") drew the sign at size 0: it is said, and
// the image keeps its natural size.
TEST(XMLCartelesTest, AScaleThatIsNoScaleDrawsTheImageAtItsOwnSize) {
    // Every bad scale, whether a word, zero, negative or nan, gives one issue; scale is set to 1
    // and useScale stays on.
    for (const char* scale : {"huge", "0", "-2", "nan"}) {
        SCOPED_TRACE(scale);
        XMLCarteles loader;
        // CLogCapture records log output, as log.records() in the explosion tests shows, so each
        // issue is collected there.
        CLogCapture log;
        loader.parseText(std::string("<c><cartel name='you_win'><imagen tex='w.dds'>"
                                     "<dimension scale='") +
                             scale + "'/></imagen></cartel></c>",
                         "carteles.xml");
        ASSERT_EQ(loader.getCarteles().size(), 1u);
        ASSERT_EQ(loader.getCarteles()[0].images.size(), 1u);
        EXPECT_TRUE(loader.getCarteles()[0].images[0].useScale);
        EXPECT_FLOAT_EQ(loader.getCarteles()[0].images[0].scale, 1.0f);
        EXPECT_EQ(loader.getIssues().size(), 1u);
    }
}

// Each row's first issue must name carteles.xml, the row's line and the expected text.
TEST(XMLCartelesTest, BadValuesAreReportedWithTheirLine) {
    for (const BadSigns& row : kBadSigns) {
        SCOPED_TRACE(row.fault);
        XMLCarteles loader;
        CLogCapture log;
        loader.parseText(row.xml, "carteles.xml");
        ASSERT_FALSE(loader.getIssues().empty());
        EXPECT_EQ(loader.getIssues()[0].file, "carteles.xml");
        EXPECT_EQ(loader.getIssues()[0].line, row.line);
        EXPECT_NE(loader.getIssues()[0].text.find(row.mentions), std::string::npos)
            << loader.getIssues()[0].text;
    }
}

// The second sign's two-number tint fails, so it keeps 10 20 30 from the first sign rather than
// the default colour.
TEST(XMLCartelesTest, BadTintKeepsTheEarlierColour) {
    XMLCarteles loader;
    CLogCapture log;
    loader.parseText(
        "<c><cartel name='a'><tinte color='10 20 30'/></cartel>"
        "<cartel name='b'><tinte color='1 2'/></cartel></c>",
        "t.xml");
    ASSERT_EQ(loader.getCarteles().size(), 2u);
    EXPECT_EQ(loader.getCarteles()[1].tint, (TColorBytes{10, 20, 30, 255}));
}

}  // namespace
