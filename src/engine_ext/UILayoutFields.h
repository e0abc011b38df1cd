/*
 * Holds the field order of the layout format as code, one function for each widget kind.
 * kindFields picks the function by kind name, and the values read are then handed to the widget's
 * setters, pictures by way of loadRes or loadOld. The same code also runs without a widget, so a
 * read must not depend on w or x: stream fields carry no keys, and one read left out or moved
 * would shift those after it. A field may depend only on values read earlier or on c.older, which
 * selects between the two variants. After the root record, actionBlock reads the animations.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/DragPanel.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelAtlas.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextArea.h"
#include "engine/ui/TextButton.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIActionManager.h"
#include "src/engine_ext/UILayoutSchema.h"

// The fields of each widget kind, in file order (see UILayoutSchema.h). `w` is the widget being built,
// or null when the fields are only coded; `x` is then null too.
namespace uilayout {

using engine::ui::TextureResType;
using engine::ui::Widget;
using Loader = std::function<void(const std::string& name, TextureResType type)>;

// A newer-variant reference loaded through `load`: files from the layout folder, frames by name, an empty
// path or another type loading nothing.
inline void loadRes(UILayoutContext* x, const UILayoutRes& res, const Loader& load) {
    // Without a context nothing is loaded, as when the fields are only coded. The reference itself
    // was already read by the caller.
    if (!x || res.path.empty()) return;
    if (res.type == 0)
        load(x->inFolder(res.path), TextureResType::Local);
    else if (res.type == 1)
        load(res.path, TextureResType::Plist);
}

// An older-variant name: a frame when the textures are merged, else a file in the layout folder.
inline void loadOld(UILayoutContext* x, const std::string& name, bool merged, const Loader& load) {
    // A merged name is passed on as it stands, while a file name first gets the layout folder.
    if (!x || name.empty()) return;
    if (merged)
        load(name, TextureResType::Plist);
    else
        load(x->inFolder(name), TextureResType::Local);
}

// Keeps the low eight bits and does not clamp: 300 becomes 44 and -1 becomes 255.
inline engine::Color3B color3(int r, int g, int b) {
    return engine::Color3B(static_cast<unsigned char>(r & 0xFF), static_cast<unsigned char>(g & 0xFF),
                           static_cast<unsigned char>(b & 0xFF));
}

template <class C>
UILayoutRes resource(C& c, const char* key) {
    UILayoutRes res;
    c.Object(key);
    res.type = c.Int(kResTypeKey);
    // The path is stored only for these two types. Reading one for another type would swallow the
    // field that comes next.
    if (res.type == 0 || res.type == 1) res.path = c.String(kResPathKey);
    c.EndObject();
    return res;
}

template <class C>
void commonFields(C& c, Widget* w) {
    const bool ignore = c.Bool("ignoreSize");
    // Variables in one declaration are initialised from left to right, so width is read before
    // height. As arguments of a single call the two reads would have no fixed order, which is why
    // values are read into locals first here and below.
    const float width = c.Float("width"), height = c.Float("height");
    const int tag = c.Int("tag"), actionTag = c.Int("actiontag");
    const bool touch = c.Bool("touchAble");
    const std::string name = c.String("name");
    const float x = c.Float("x"), y = c.Float("y");
    const float scaleX = c.Float("scaleX"), scaleY = c.Float("scaleY"), rotation = c.Float("rotation");
    const bool visible = c.Bool("visible");
    const int z = c.Int("ZOrder");
    // The block is fully read by now, so leaving early for a null widget does not disturb the
    // stream.
    if (!w) return;
    w->setSize(engine::Size(width, height));
    if (ignore) w->ignoreContentAdaptWithSize(true);
    w->setTag(tag);
    w->setActionTag(actionTag);
    w->setTouchEnabled(touch);
    w->setName(name);
    w->setPosition(x, y);
    // A scale of 1, a rotation of 0 and a visible widget need no call and leave the widget's own
    // defaults.
    if (scaleX != 1.0f) w->setScaleX(scaleX);
    if (scaleY != 1.0f) w->setScaleY(scaleY);
    if (rotation != 0.0f) w->setRotation(rotation);
    if (!visible) w->setVisible(false);
    w->setZOrder(z);
}

// The block that closes nearly every kind's fields. Containers read it more than once, and there
// the later colour, anchor and flips replace the earlier ones.
template <class C>
void colorFields(C& c, Widget* w) {
    const int opacity = c.Int("opacity");
    const int r = c.Int("colorR"), g = c.Int("colorG"), b = c.Int("colorB");
    const float ax = c.Float("anchorPointX"), ay = c.Float("anchorPointY");
    const bool flipX = c.Bool("flipX"), flipY = c.Bool("flipY");
    if (!w) return;
    // An opacity of 255 makes no call and leaves the widget's current value.
    if (opacity != 255) w->setOpacity(static_cast<unsigned char>(opacity & 0xFF));
    w->setColor(color3(r, g, b));
    w->setAnchorPoint(engine::Vec2(ax, ay));
    w->setFlipX(flipX);
    w->setFlipY(flipY);
}

// Present in the stream only when scale9 is on, so callers test that flag before calling.
template <class C>
engine::Rect capInsets(C& c) {
    const float x = c.Float("capInsetsX"), y = c.Float("capInsetsY");
    const float width = c.Float("capInsetsWidth"), height = c.Float("capInsetsHeight");
    return engine::Rect(x, y, width, height);
}

template <class C>
void buttonFields(C& c, engine::ui::Button* b, UILayoutContext* x) {
    const bool scale9 = c.Bool("scale9Enable");
    // The context learns the scale9 setting before the pictures below are loaded; the other kinds
    // that report it keep the same order.
    if (x) x->SetUITexFormat(scale9);
    if (b) b->setScale9Enabled(scale9);
    if (!c.older) {
        // The three references are read before the first one is loaded, and reading does not
        // depend on the button.
        const UILayoutRes normal = resource(c, "normalData"), pressed = resource(c, "pressedData"),
                          disabled = resource(c, "disabledData");
        if (b) {
            loadRes(x, normal, [b](const std::string& n, TextureResType t) { b->loadTextureNormal(n, t); });
            loadRes(x, pressed, [b](const std::string& n, TextureResType t) { b->loadTexturePressed(n, t); });
            loadRes(x, disabled, [b](const std::string& n, TextureResType t) { b->loadTextureDisabled(n, t); });
        }
        if (scale9) {
            // Read outside the test for b, so that the four numbers are consumed when there is no
            // button too.
            const engine::Rect insets = capInsets(c);
            if (b) b->setCapInsets(insets);
        }
    } else {
        // The merged flag follows the names and decides how they are to be loaded, so the names
        // have to be held until it is read.
        const std::string normal = c.String("normal"), pressed = c.String("pressed"), disabled = c.String("disabled");
        const bool merged = c.Bool("useMergedTexture");
        engine::Rect insets;
        // In this variant the insets come right after the merged flag. They are kept until the
        // pictures are loaded and applied then.
        if (scale9) insets = capInsets(c);
        if (b) {
            loadOld(x, normal, merged, [b](const std::string& n, TextureResType t) { b->loadTextureNormal(n, t); });
            loadOld(x, pressed, merged, [b](const std::string& n, TextureResType t) { b->loadTexturePressed(n, t); });
            loadOld(x, disabled, merged, [b](const std::string& n, TextureResType t) { b->loadTextureDisabled(n, t); });
            if (scale9) b->setCapInsets(insets);
        }
    }
    // This size replaces the one from commonFields, but only when both sides are positive: 120 by
    // 0 leaves the earlier size.
    if (scale9) {
        const float width = c.Float("scale9Width"), height = c.Float("scale9Height");
        if (b && width > 0 && height > 0) b->setSize(engine::Size(width, height));
    }
    colorFields(c, b);
}

template <class C>
void checkBoxFields(C& c, engine::ui::CheckBox* box, UILayoutContext* x) {
    static const char* const kNewer[5] = {"backGroundBoxData", "backGroundBoxSelectedData", "frontCrossData",
                                          "backGroundBoxDisabledData", "frontCrossDisabledData"};
    static const char* const kOlder[5] = {"backGroundBox", "backGroundBoxSelected", "frontCross",
                                          "backGroundBoxDisabled", "frontCrossDisabled"};
    // The loaders below do not load anything. They note the final name and type in slot i, because
    // the box takes its five pictures in one call. An empty reference leaves an empty name.
    std::string names[5];
    TextureResType types[5] = {};
    if (!c.older) {
        for (int i = 0; i < 5; ++i) {
            const UILayoutRes res = resource(c, kNewer[i]);
            loadRes(x, res, [&names, &types, i](const std::string& n, TextureResType t) {
                names[i] = n;
                types[i] = t;
            });
        }
    } else {
        std::string read[5];
        // The five names come first and the merged flag after them, so the names cannot be
        // resolved in this same loop.
        for (int i = 0; i < 5; ++i) read[i] = c.String(kOlder[i]);
        const bool merged = c.Bool("useMergedTexture");
        for (int i = 0; i < 5; ++i) {
            loadOld(x, read[i], merged, [&names, &types, i](const std::string& n, TextureResType t) {
                names[i] = n;
                types[i] = t;
            });
        }
    }
    if (box) {
        // Each picture with its own source: the kit loads them one by one.
        box->loadTextures(names[0], names[1], names[2], names[3], names[4], types[0]);
        for (int i = 0; i < 5; ++i) {
            if (types[i] != types[0]) {
                box->loadTextures(names[0], names[1], names[2], names[3], names[4], types[i]);
                break;
            }
        }
    }
    colorFields(c, box);
}

template <class C>
void imageViewFields(C& c, engine::ui::ImageView* image, UILayoutContext* x) {
    // Declared out here because the two variants read it at different points, while the scale9
    // part further down is common to both.
    bool scale9 = false;
    if (!c.older) {
        const UILayoutRes res = resource(c, "fileNameData");
        scale9 = c.Bool("scale9Enable");
        if (x) x->SetUITexFormat(scale9);
        if (image) loadRes(x, res, [image](const std::string& n, TextureResType t) { image->loadTexture(n, t); });
    } else {
        const std::string name = c.String("fileName");
        // Older order is name, scale9, merged flag. The name is loaded only after the last of
        // these, since the flag decides where it comes from.
        scale9 = c.Bool("scale9Enable");
        if (x) x->SetUITexFormat(scale9);
        const bool merged = c.Bool("useMergedTexture");
        if (image)
            loadOld(x, name, merged, [image](const std::string& n, TextureResType t) { image->loadTexture(n, t); });
    }
    if (scale9) {
        if (image) image->setScale9Enabled(true);
        // Here the size comes before the insets, while a button has its insets first. The order is
        // part of the format, so the two cannot share one helper as they stand.
        const float width = c.Float("scale9Width"), height = c.Float("scale9Height");
        if (image && width > 0 && height > 0) image->setSize(engine::Size(width, height));
        const engine::Rect insets = capInsets(c);
        if (image) image->setCapInsets(insets);
    }
    colorFields(c, image);
}

template <class C>
void labelFields(C& c, engine::ui::Label* label) {
    const bool touchScale = c.Bool("touchScaleEnable");
    const std::string text = c.String("text");
    const int fontSize = c.Int("fontSize");
    const std::string fontName = c.String("fontName");
    // This colour is for the text. colorFields reads a second set under the same keys for the
    // widget itself, so both reads are needed, even though a JSON dump shows just the first.
    const int r = c.Int("colorR"), g = c.Int("colorG"), b = c.Int("colorB");
    if (label) {
        label->setTouchScaleChangeEnabled(touchScale);
        label->setText(text);
        // The default size and font make no call, so the label keeps what it was made with.
        if (fontSize != engine::ui::Label::kDefaultFontSize) label->setFontSize(fontSize);
        if (fontName != engine::ui::Label::kDefaultFontName) label->setFontName(fontName);
        label->setTextColor(color3(r, g, b));
    }
    colorFields(c, label);
}

template <class C>
void labelAtlasFields(C& c, engine::ui::LabelAtlas* atlas, UILayoutContext* x) {
    // A presence mark: if it is false, the colour block follows at once. It is read with Flag,
    // which keeps the key free in a dump for the object or string of the same name.
    const bool described = c.Flag(c.older ? "charMapFile" : "charMapFileData");
    if (described) {
        std::string path;
        bool typed = true;
        if (!c.older) {
            c.Object("charMapFileData");
            const int type = c.Int(kResTypeKey);
            // A reference of another type has no path, and the text, item size and start character
            // are missing as well. Reading goes straight on to the colour block.
            typed = type == 0;
            if (typed) path = c.String(kResPathKey);
            c.EndObject();
        }
        if (typed) {
            const std::string value = c.String("stringValue");
            // The older variant has its path here, after the text; the newer one had it in the
            // reference above.
            if (c.older) path = c.String("charMapFile");
            const int itemWidth = c.Int("itemWidth"), itemHeight = c.Int("itemHeight");
            const std::string start = c.String("startCharMap");
            // The five values are applied in one call, which needs the context to turn the path
            // into one in the layout folder.
            if (atlas && x) atlas->setProperty(value, x->inFolder(path), itemWidth, itemHeight, start);
        }
    }
    colorFields(c, atlas);
}

template <class C>
void loadingBarFields(C& c, engine::ui::LoadingBar* bar, UILayoutContext* x) {
    if (!c.older) {
        const UILayoutRes res = resource(c, "textureData");
        const bool scale9 = c.Bool("scale9Enable");
        if (x) x->SetUITexFormat(scale9);
        if (bar) {
            bar->setScale9Enabled(scale9);
            loadRes(x, res, [bar](const std::string& n, TextureResType t) { bar->loadTexture(n, t); });
        }
        // The newer variant carries a size of its own when scale9 is on. It replaces the one from
        // commonFields and, unlike a button's, is applied without a test for positive sides. Its
        // keys repeat those of commonFields, so a dump that keeps the first value does not show
        // it.
        if (scale9) {
            const engine::Rect insets = capInsets(c);
            const float width = c.Float("width"), height = c.Float("height");
            if (bar) {
                bar->setCapInsets(insets);
                bar->setSize(engine::Size(width, height));
            }
        }
    } else {
        // Here the merged flag comes before the name, the other way round from the older button,
        // check box and image. This variant has no scale9 fields.
        const bool merged = c.Bool("useMergedTexture");
        const std::string name = c.String("texture");
        if (bar) loadOld(x, name, merged, [bar](const std::string& n, TextureResType t) { bar->loadTexture(n, t); });
    }
    // Both variants meet again here. The two numbers are passed on as read, without a range check.
    const int direction = c.Int("direction"), percent = c.Int("percent");
    if (bar) {
        bar->setDirection(direction);
        bar->setPercent(percent);
    }
    colorFields(c, bar);
}

template <class C>
void labelBMFontFields(C& c, engine::ui::LabelBMFont* label, UILayoutContext* x) {
    std::string path;
    if (!c.older) {
        c.Object("fileNameData");
        // Only type 0, a file, is followed by a path. That differs from resource(), which expects
        // one for type 1 too, so that helper cannot be used here.
        if (c.Int(kResTypeKey) == 0) path = c.String(kResPathKey);
        c.EndObject();
    } else {
        path = c.String("fileName");
    }
    const std::string text = c.String("text");
    if (label && x) {
        // The font file is set before the text. With an empty path the label keeps its font and
        // still gets the text.
        if (!path.empty()) label->setFntFile(x->inFolder(path));
        label->setText(text);
    }
    colorFields(c, label);
}

// The container fields and the "Panel" sequence; `clip` is false for the scroll views and drag panels.
template <class C>
void panelFields(C& c, engine::ui::Layout* panel, UILayoutContext* x, bool clip) {
    // Containers read the common block here themselves, which is why kindFields returns for them
    // before its own commonFields call.
    commonFields(c, panel);
    const bool clipping = c.Bool("clipAble");
    // The flag is read in any case, since it takes up room in the stream, but it is applied only
    // when clip is true.
    if (panel && clip) panel->setClippingEnabled(clipping);
    colorFields(c, panel);
    const bool scale9 = c.Bool("backGroundScale9Enable");
    const int r = c.Int("bgColorR"), g = c.Int("bgColorG"), b = c.Int("bgColorB");
    const int sr = c.Int("bgStartColorR"), sg = c.Int("bgStartColorG"), sb = c.Int("bgStartColorB");
    const int er = c.Int("bgEndColorR"), eg = c.Int("bgEndColorG"), eb = c.Int("bgEndColorB");
    const float vx = c.Float("vectorX"), vy = c.Float("vectorY");
    const int opacity = c.Int("bgColorOpacity");
    const int colorType = c.Int("colorType");
    if (panel) {
        panel->setBackGroundImageScale9Enabled(scale9);
        // A type outside 0 to 2 falls back to 0, so the cast below cannot produce a value beyond
        // the three known ones: 7 becomes 0.
        const int type = colorType >= 0 && colorType <= 2 ? colorType : 0;
        panel->setBackGroundColorType(static_cast<engine::ui::LayoutBackGroundColorType>(type));
        // The start and end pair and the single colour are both handed over, whatever the type is.
        panel->setBackGroundColor(color3(sr, sg, sb), color3(er, eg, eb));
        panel->setBackGroundColor(color3(r, g, b));
        panel->setBackGroundColorOpacity(opacity);
        panel->setBackGroundColorVector(engine::Vec2(vx, vy));
    }
    // Made once for both variants. It exists even when fields are only coded, so it tests the
    // panel itself.
    const Loader load = [panel](const std::string& n, TextureResType t) {
        if (panel) panel->setBackGroundImage(n, t);
    };
    if (!c.older) {
        const UILayoutRes res = resource(c, "backGroundImageData");
        if (panel) loadRes(x, res, load);
        if (scale9) {
            const engine::Rect insets = capInsets(c);
            if (panel) panel->setBackGroundImageCapInsets(insets);
        }
    } else {
        const std::string name = c.String("backGroundImage");
        const bool merged = c.Bool("useMergedTexture");
        // The insets stand between the merged flag and the colour block, so they are read now and
        // applied after the image is set.
        engine::Rect insets;
        if (scale9) insets = capInsets(c);
        if (panel) loadOld(x, name, merged, load);
        if (panel && scale9) panel->setBackGroundImageCapInsets(insets);
    }
    // The second colour block of a container, read in addition to the one after the clipping flag.
    colorFields(c, panel);
}

template <class C>
void scrollViewFields(C& c, engine::ui::ScrollView* view, UILayoutContext* x) {
    // Clipping from the file is not applied to this kind, hence the false. The fields below follow
    // the complete panel sequence, including both of its colour blocks.
    panelFields(c, view, x, false);
    const float width = c.Float("innerWidth"), height = c.Float("innerHeight");
    const int direction = c.Int("direction");
    if (view) {
        view->setInnerContainerSize(engine::Size(width, height));
        // A direction outside 0 to 3 becomes 1, so 5 gives 1 while 0 and 3 are kept.
        view->setDirection(static_cast<engine::ui::ScrollViewDir>(direction >= 0 && direction <= 3 ? direction : 1));
    }
    // The third colour block of this record, after the two that panelFields read.
    colorFields(c, view);
}

template <class C>
void dragPanelFields(C& c, engine::ui::DragPanel* panel, UILayoutContext* x) {
    // As for the scroll view, the clipping flag is read but not applied.
    panelFields(c, panel, x, false);
    // The bounce flag comes before the inner size here, and this kind has no direction field.
    const bool bounce = c.Bool("bounceEnable");
    const float width = c.Float("innerWidth"), height = c.Float("innerHeight");
    if (panel) {
        panel->setBounceEnabled(bounce);
        panel->setInnerContainerSize(engine::Size(width, height));
    }
    colorFields(c, panel);
}

template <class C>
void pageViewFields(C& c, engine::ui::PageView* view, UILayoutContext* x) {
    // Adds nothing but one more colour block to the panel sequence, and takes the clipping flag
    // from the file.
    panelFields(c, view, x, true);
    colorFields(c, view);
}

template <class C>
void sliderFields(C& c, engine::ui::Slider* slider, UILayoutContext* x) {
    const bool scale9 = c.Bool("barTextureScale9Enable");
    if (x) x->SetUITexFormat(scale9);
    if (slider) slider->setScale9Enabled(scale9);
    // Read before the variants part. In the newer one it is a presence mark, in the older one the
    // picture itself.
    const std::string barName = c.String("barFileName");
    const float length = c.Float("length");
    // Changes the width alone, keeping the height the slider has at the time of the call. It is
    // therefore called after the bar picture has been handed over, and it does nothing without
    // scale9.
    auto setLength = [slider, scale9, length]() {
        if (slider && scale9) slider->setSize(engine::Size(length, slider->getSize().height));
    };
    if (!c.older) {
        // The reference is in the stream only when the name above is not empty, so this test must
        // not be made to depend on the slider.
        if (!barName.empty()) {
            const UILayoutRes bar = resource(c, "barFileNameData");
            if (slider)
                loadRes(x, bar, [slider](const std::string& n, TextureResType t) { slider->loadBarTexture(n, t); });
            setLength();
        }
        const UILayoutRes normal = resource(c, "ballNormalData"), pressed = resource(c, "ballPressedData"),
                          disabled = resource(c, "ballDisabledData");
        // The ball pictures go to the slider in one call with a single type, so the loaders just
        // collect the resolved names. A state without a picture stays an empty name.
        std::string names[3];
        TextureResType type = TextureResType::Local;
        const UILayoutRes* refs[3] = {&normal, &pressed, &disabled};
        for (int i = 0; i < 3; ++i) {
            loadRes(x, *refs[i], [&names, &type, i](const std::string& n, TextureResType t) {
                names[i] = n;
                type = t;
            });
        }
        if (slider) slider->loadSlidBallTextures(names[0], names[1], names[2], type);
        // The percentage stands between the ball references and the progress reference, so it has
        // to be read before the latter.
        const int percent = c.Int("percent");
        const UILayoutRes progress = resource(c, "progressBarData");
        if (slider) {
            slider->setPercent(percent);
            loadRes(x, progress,
                    [slider](const std::string& n, TextureResType t) { slider->loadProgressBarTexture(n, t); });
        }
    } else {
        // The flag follows the bar name and the length, so the bar can be loaded only from here
        // on.
        const bool merged = c.Bool("useMergedTexture");
        if (slider && !barName.empty()) {
            loadOld(x, barName, merged,
                    [slider](const std::string& n, TextureResType t) { slider->loadBarTexture(n, t); });
            setLength();
        }
        std::string balls[3];
        balls[0] = c.String("ballNormal");
        balls[1] = c.String("ballPressed");
        balls[2] = c.String("ballDisabled");
        std::string names[3];
        // One merged flag covers the three balls, so the type is known beforehand and the loader
        // below ignores the one it is given.
        TextureResType type = merged ? TextureResType::Plist : TextureResType::Local;
        for (int i = 0; i < 3; ++i) {
            loadOld(x, balls[i], merged, [&names, i](const std::string& n, TextureResType) { names[i] = n; });
        }
        if (slider) slider->loadSlidBallTextures(names[0], names[1], names[2], type);
        const int percent = c.Int("percent");
        const std::string progress = c.String("progressBarFileName");
        // Both values are read by now. The percentage is set first and the progress picture is
        // loaded after it, as in the newer variant.
        if (slider) {
            slider->setPercent(percent);
            loadOld(x, progress, merged,
                    [slider](const std::string& n, TextureResType t) { slider->loadProgressBarTexture(n, t); });
        }
    }
    colorFields(c, slider);
}

template <class C>
void textAreaFields(C& c, engine::ui::TextArea* area) {
    const std::string text = c.String("text");
    const int fontSize = c.Int("fontSize");
    // The colour comes before the font name here, while a label has it after. Each kind keeps its
    // own order.
    const int r = c.Int("colorR"), g = c.Int("colorG"), b = c.Int("colorB");
    const std::string fontName = c.String("fontName");
    const float width = c.Float("areaWidth"), height = c.Float("areaHeight");
    const int hAlignment = c.Int("hAlignment"), vAlignment = c.Int("vAlignment");
    if (area) {
        area->setText(text);
        if (fontSize != engine::ui::Label::kDefaultFontSize) area->setFontSize(fontSize);
        area->setTextColor(color3(r, g, b));
        // Set without a test, unlike the label's font name, which is skipped when it is the
        // default.
        area->setFontName(fontName);
        // Both sides must be positive: 200 by 0 leaves the text area size alone.
        if (width > 0 && height > 0) area->setTextAreaSize(engine::Size(width, height));
        area->setTextHorizontalAlignment(hAlignment);
        area->setTextVerticalAlignment(vAlignment);
    }
    colorFields(c, area);
}

template <class C>
void textButtonFields(C& c, engine::ui::TextButton* button, UILayoutContext* x) {
    // Reads the whole button record, including its closing colour block. The title fields follow,
    // and then another colour block.
    buttonFields(c, button, x);
    const std::string text = c.String("text");
    // The title colour has keys of its own, so in a dump it stands beside the widget's colour.
    const int r = c.Int("textColorR"), g = c.Int("textColorG"), b = c.Int("textColorB");
    const int fontSize = c.Int("fontSize");
    const std::string fontName = c.String("fontName");
    if (button) {
        button->setTitleText(text);
        button->setTitleColor(color3(r, g, b));
        if (fontSize != engine::ui::Label::kDefaultFontSize) button->setTitleFontSize(static_cast<float>(fontSize));
        // An empty name keeps the button's title font.
        if (!fontName.empty()) button->setTitleFontName(fontName);
    }
    colorFields(c, button);
}

template <class C>
void textFieldFields(C& c, engine::ui::TextField* field) {
    const std::string placeHolder = c.String("placeHolder");
    const std::string text = c.String("text");
    const int fontSize = c.Int("fontSize");
    const std::string fontName = c.String("fontName");
    const float touchWidth = c.Float("touchSizeWidth"), touchHeight = c.Float("touchSizeHeight");
    // Read and dropped on purpose: the two numbers are in the stream and must be consumed. The
    // size from commonFields stands.
    c.Float("width");
    c.Float("height");
    const bool maxLengthEnabled = c.Bool("maxLengthEnable");
    // The limit is stored only when its flag is on. Reading it regardless would take the password
    // flag's place in the stream.
    const int maxLength = maxLengthEnabled ? c.Int("maxLength") : 0;
    const bool passwordEnabled = c.Bool("passwordEnable");
    // The same rule as for the limit: the style text follows only a set flag.
    const std::string passwordStyle = passwordEnabled ? c.String("passwordStyleText") : std::string();
    if (field) {
        if (!placeHolder.empty()) field->setPlaceHolder(placeHolder);
        if (fontSize != engine::ui::Label::kDefaultFontSize) field->setFontSize(fontSize);
        if (!fontName.empty()) field->setFontName(fontName);
        if (touchWidth > 0 && touchHeight > 0) field->setTouchSize(engine::Size(touchWidth, touchHeight));
        field->setMaxLengthEnabled(maxLengthEnabled);
        if (maxLengthEnabled) field->setMaxLength(maxLength);
        field->setPasswordEnabled(passwordEnabled);
        if (passwordEnabled) field->setPasswordStyleText(passwordStyle);
        // The text is set last, after the limit and the password settings have been passed on.
        field->setText(text);
    }
    colorFields(c, field);
}

// The kinds the files name, made fresh (null for a name that makes no widget).
Widget* createWidget(const std::string& className);

// One kind's property fields (after the class name). `w` is a widget of that kind or null.
template <class C>
void kindFields(C& c, const std::string& kind, Widget* w, UILayoutContext* x) {
    using namespace engine::ui;
    // For an unknown kind nothing is read, so the stream stays where it was. For a known one, w
    // must be null or really of that kind, because the casts below are unchecked.
    if (!::isWidgetKind(kind)) return;
    // The four container kinds have to leave before the commonFields call below, or that block
    // would be read twice.
    if (kind == "Panel") {
        panelFields(c, static_cast<Layout*>(w), x, true);
        return;
    }
    if (kind == "ScrollView") return scrollViewFields(c, static_cast<ScrollView*>(w), x);
    if (kind == "DragPanel") return dragPanelFields(c, static_cast<DragPanel*>(w), x);
    if (kind == "PageView") return pageViewFields(c, static_cast<PageView*>(w), x);
    // From here on the common block comes first. A TextButton, for example, goes through
    // commonFields, then textButtonFields, which runs buttonFields with its colour block, reads
    // the title and ends with a second colour block.
    commonFields(c, w);
    if (kind == "Button") return buttonFields(c, static_cast<Button*>(w), x);
    if (kind == "TextButton") return textButtonFields(c, static_cast<TextButton*>(w), x);
    if (kind == "CheckBox") return checkBoxFields(c, static_cast<CheckBox*>(w), x);
    if (kind == "ImageView") return imageViewFields(c, static_cast<ImageView*>(w), x);
    if (kind == "Label") return labelFields(c, static_cast<Label*>(w));
    if (kind == "TextArea") return textAreaFields(c, static_cast<TextArea*>(w));
    if (kind == "LabelAtlas") return labelAtlasFields(c, static_cast<LabelAtlas*>(w), x);
    if (kind == "LoadingBar") return loadingBarFields(c, static_cast<LoadingBar*>(w), x);
    if (kind == "LabelBMFont") return labelBMFontFields(c, static_cast<LabelBMFont*>(w), x);
    if (kind == "Slider") return sliderFields(c, static_cast<Slider*>(w), x);
    if (kind == "TextField") return textFieldFields(c, static_cast<TextField*>(w));
}

// The action block after the root record. When `actions` is given, each action read is built (its nodes
// bound to `root`) and added to it, retained.
template <class C>
void actionBlock(C& c, engine::ui::Widget* root, std::vector<engine::ui::ActionObject*>* actions) {
    using engine::ui::ActionFrame;
    using engine::ui::ActionFrameType;
    // Three nested lists: actions, their nodes and the frames of each node. The loops test c.ok()
    // before each round, so a failed read stops them, while the closing calls still run and keep
    // the coder's open containers in balance.
    c.Object("animation");
    const int count = c.Array("actionlist");
    for (int i = 0; i < count && c.ok(); ++i) {
        c.Item();
        const std::string name = c.String("name");
        const bool loop = c.Bool("loop");
        const float unitTime = c.Float("unittime");
        // Without an output list nothing is created, but the reads run just the same.
        engine::ui::ActionObject* action = actions ? new engine::ui::ActionObject() : nullptr;
        const int nodes = c.Array("actionnodelist");
        for (int j = 0; j < nodes && c.ok(); ++j) {
            c.Item();
            const int tag = c.Int("ActionTag");
            engine::ui::ActionNode* node = action ? new engine::ui::ActionNode() : nullptr;
            const int frames = c.Array("actionframelist");
            for (int k = 0; k < frames && c.ok(); ++k) {
                c.Item();
                ActionFrame frame;
                frame.frameIndex = c.Int("frameid");
                // The index is the ActionFrameType value used for the cast below: 0 position, 1
                // scale, 2 rotation, 3 colour, 4 opacity.
                bool kinds[5] = {};
                // Each part starts with a presence mark, and its values follow only if that is
                // true. Flag keeps the mark out of a dump, so the number can use the same key.
                if ((kinds[0] = c.Flag("positionx"))) {
                    const float px = c.Float("positionx"), py = c.Float("positiony");
                    frame.position = engine::Vec2(px, py);
                }
                if ((kinds[1] = c.Flag("scalex"))) {
                    frame.scaleX = c.Float("scalex");
                    frame.scaleY = c.Float("scaley");
                }
                if ((kinds[2] = c.Flag("rotation"))) frame.rotation = c.Float("rotation");
                // Opacity comes before colour in the stream although its type number is higher.
                // Sorting these two lines by index would break the reading.
                if ((kinds[4] = c.Flag("opacity"))) frame.opacity = c.Int("opacity");
                if ((kinds[3] = c.Flag("colorr"))) {
                    const int r = c.Int("colorr"), g = c.Int("colorg"), b = c.Int("colorb");
                    frame.color = color3(r, g, b);
                }
                if (node) {
                    // The same frame is added once for each kind it holds. With position and
                    // opacity present it is added as type 0 and type 4; with no kind present it is
                    // added nowhere.
                    for (int type = 0; type < 5; ++type) {
                        if (kinds[type]) node->addFrame(static_cast<ActionFrameType>(type), frame);
                    }
                }
                c.EndItem();
            }
            c.EndArray();
            if (node) {
                node->setActionTag(tag);
                // The file gives the unit time once per action, so it is copied to its nodes here.
                node->setUnitTime(unitTime);
                node->setActionNode(root);
                action->addActionNode(node);
                // Gives up the reference that came with new once the node has been added to the
                // action.
                node->release();
            }
            c.EndItem();
        }
        c.EndArray();
        if (action) {
            action->setName(name);
            action->setLoop(loop);
            action->setUnitTime(unitTime);
            // The list takes over the reference from new, so whoever owns the list has to release
            // it. An action cut short by a failed read is added too, with the nodes and frames
            // read up to then.
            actions->push_back(action);
        }
        c.EndItem();
    }
    c.EndArray();
    c.EndObject();
}

}  // namespace uilayout
