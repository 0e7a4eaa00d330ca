/*
 * Maps the kind names used in layout files to objects that create a node, set its properties and
 * recognise its class. findLayoutKind looks a name up in the registry, which is built on first
 * use, and the caller then works through the LayoutKind interface. The kind objects hold nothing
 * but their name, so one instance serves all nodes of its kind and the node being built is passed
 * to each call. KindOf supplies creation and the class test, and the classes below it add keys and
 * setters. A key read in apply() must also be listed in keys(), since the two are written
 * separately.
 */
#include "engine/ui/LayoutKinds.h"

#include <map>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ClippingRectangleNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TouchCover.h"

namespace engine::ui {
namespace {

// Any other word falls back to LEFT, so the caller has to filter with choice() first; a misspelt
// word would otherwise pass silently.
TextHAlignment hAlign(const std::string& s) {
    return s == "center"  ? TextHAlignment::CENTER
           : s == "right" ? TextHAlignment::RIGHT
                          : TextHAlignment::LEFT;
}

// Falls back to TOP in the same way and relies on the same filtering by the caller.
TextVAlignment vAlign(const std::string& s) {
    return s == "center"   ? TextVAlignment::CENTER
           : s == "bottom" ? TextVAlignment::BOTTOM
                           : TextVAlignment::TOP;
}

// Drops the alpha. Where transparency matters, the caller has to pass c.a on by itself, as
// applyPanel does.
Color3B rgb(Color4B c) {
    return Color3B(c.r, c.g, c.b);
}

// Text sizes a screen can show; larger ones are typos that would rasterize huge glyphs.
constexpr float kMinFont = 1, kMaxFont = 512;

// A kind whose node is of class T, made by T::create().
template <class T>
class KindOf : public LayoutKind {
public:
    // Keeps the pointer, not a copy, so the name must outlive the kind; string literals do.
    explicit KindOf(const char* name) : name_(name) {}
    const char* name() const override { return name_; }
    // Rewraps the new node as a RefPtr to its base class. The temporary handle from T::create()
    // lives until the end of the full expression, so the node is still held while the second
    // handle is built.
    RefPtr<Node> create() const override { return RefPtr<Node>(T::create().get()); }
    // dynamic_cast accepts derived classes as well: a ListView passes as a ScrollView or a Layout,
    // and any non-null node passes as a Node. A null node gives false.
    bool isA(const Node* node) const override { return dynamic_cast<const T*>(node) != nullptr; }
    std::vector<const char*> keys() const override { return {}; }
    void apply(Node*, const LayoutProps&, Size) const override {}

protected:
    // Unchecked downcast: the node must come from this kind's create() or have passed isA. Any
    // other node makes the setters that follow undefined behaviour.
    static T* as(Node* n) { return static_cast<T*>(n); }

private:
    const char* name_;
};

class NodeKind : public KindOf<Node> {
public:
    NodeKind() : KindOf("Node") {}
};

class WidgetKind : public KindOf<Widget> {
public:
    WidgetKind() : KindOf("Widget") {}
};

class SpriteKind : public KindOf<Sprite> {
public:
    SpriteKind() : KindOf("Sprite") {}
    std::vector<const char*> keys() const override { return {"frame", "image"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        // frame and image are independent; when both are given, both setters run and image comes
        // last.
        if (auto f = p.string("frame")) as(n)->setSpriteFrame(*f);
        if (auto f = p.string("image")) as(n)->setTexture(*f);
    }
};

// Shared by Layout, Panel, ScrollView and ListView, so a change here reaches all of them. A new
// property also needs an entry in kPanelKeys.
void applyPanel(Layout* l, const LayoutProps& p) {
    if (auto c = p.color("backgroundColor")) {
        // An explicit backgroundOpacity wins over the alpha of the colour: "#00000080" alone gives
        // 128, and with backgroundOpacity 200 it gives 200. The opacity is read only when a colour
        // is present, and the range check makes the cast to uint8_t lossless.
        long opacity = p.integer("backgroundOpacity", 0, 255).value_or(c->a);
        l->setBackgroundColor(rgb(*c), static_cast<uint8_t>(opacity));
    }
    if (auto img = p.string("backgroundImage")) l->setBackgroundImage(*img);
    if (auto r = p.rect("capInsets")) l->setBackgroundImageCapInsets(*r);
    if (auto c = p.boolean("clipping")) l->setClippingEnabled(*c);
}

const std::vector<const char*> kPanelKeys = {"backgroundColor", "backgroundOpacity",
                                             "backgroundImage", "capInsets", "clipping"};

// One template serves several names through the inherited constructor, which takes the name as its
// argument. The base class depends on T, so its members need the KindOf<T>:: prefix to be found.
template <class T>
class PanelKind : public KindOf<T> {
public:
    using KindOf<T>::KindOf;
    std::vector<const char*> keys() const override { return kPanelKeys; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        applyPanel(KindOf<T>::as(n), p);
    }
};

class ButtonKind : public KindOf<Button> {
public:
    ButtonKind() : KindOf("Button") {}
    std::vector<const char*> keys() const override {
        return {"normal",     "pressed",     "disabled",  "title",  "titleFontSize", "titleFont",
                "titleColor", "zoomOnPress", "zoomScale", "scale9", "capInsets"};
    }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        Button* b = as(n);
        if (auto s = p.boolean("scale9")) b->setScale9Enabled(*s);
        if (auto r = p.rect("capInsets")) b->setCapInsets(*r);
        // Called once for all three states, even when none is named; a state absent from the file
        // goes in as an empty text. The scale9 flag and the cap insets are already set by then.
        b->loadTextures(p.string("normal").value_or(""), p.string("pressed").value_or(""),
                        p.string("disabled").value_or(""));
        if (auto f = p.string("titleFont")) b->setTitleFontName(*f);
        if (auto s = p.number("titleFontSize", kMinFont, kMaxFont)) b->setTitleFontSize(*s);
        if (auto c = p.color("titleColor")) b->setTitleColor(rgb(*c));
        if (auto t = p.string("title")) b->setTitleText(*t);
        // The scale is set before the press action is switched on, and either key may be given
        // without the other.
        if (auto z = p.number("zoomScale", 0, 10)) b->setZoomScale(*z);
        if (auto z = p.boolean("zoomOnPress")) b->setPressedActionEnabled(*z);
    }
};

class TextKind : public KindOf<Text> {
public:
    TextKind() : KindOf("Text") {}
    std::vector<const char*> keys() const override {
        return {"text", "fontSize", "fontName", "textColor", "hAlign", "vAlign", "outline"};
    }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        Text* t = as(n);
        if (auto f = p.string("fontName")) t->setFontName(*f);
        if (auto s = p.number("fontSize", kMinFont, kMaxFont)) t->setFontSize(*s);
        if (auto c = p.color("textColor")) t->setTextColor(*c);
        if (auto a = p.choice("hAlign", {"left", "center", "right"}))
            t->setTextHorizontalAlignment(hAlign(*a));
        if (auto a = p.choice("vAlign", {"top", "center", "bottom"}))
            t->setTextVerticalAlignment(vAlign(*a));
        // The presence test has to come first: operator[] on a const JSON object must not be used
        // with a missing key.
        if (p.has("outline")) {
            if (!p.json()["outline"].is_object())
                p.fail("outline", "must be an object {\"color\": ..., \"size\": ...}");
            // A nested reader gives the inner object the same type and range checks. Its errors
            // carry the longer location, such as "... outline: property 'size' must be from 0 to
            // 16". An empty object {} is valid and gives an opaque black outline of size 1.
            LayoutProps o(p.json()["outline"], p.where() + " outline");
            t->enableOutline(o.color("color").value_or(Color4B(0, 0, 0, 255)),
                             int(o.integer("size", 0, 16).value_or(1)));
        }
        if (auto s = p.string("text")) t->setString(*s);
    }
    // The box of a text is its wrapping area.
    void applySize(Node* n, Size s) const override { as(n)->setTextAreaSize(s); }
};

class TextBMFontKind : public KindOf<TextBMFont> {
public:
    TextBMFontKind() : KindOf("TextBMFont") {}
    std::vector<const char*> keys() const override { return {"text", "fnt"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        if (auto f = p.string("fnt")) as(n)->setFntFile(*f);
        if (auto s = p.string("text")) as(n)->setString(*s);
    }
    // Replaces the default with nothing, so a size from the file does not change the node's
    // content size.
    void applySize(Node*, Size) const override {}
};

class TextAtlasKind : public KindOf<TextAtlas> {
public:
    TextAtlasKind() : KindOf("TextAtlas") {}
    std::vector<const char*> keys() const override {
        return {"text", "charMap", "itemWidth", "itemHeight", "startChar"};
    }
    // The character map decides which path is taken. Without one only the text is set, and
    // itemWidth, itemHeight and startChar are not even checked.
    void apply(Node* n, const LayoutProps& p, Size) const override {
        std::string text = p.string("text").value_or("");
        auto map = p.string("charMap");
        if (!map) {
            as(n)->setString(text);
            return;
        }
        std::string start = p.string("startChar").value_or("0");
        // size() counts bytes, so a character that takes several bytes in UTF-8, such as an
        // accented letter, is refused; setProperty gets a single char.
        if (start.size() != 1) p.fail("startChar", "must be one character");
        // An absent item size is passed as 0, which the file itself cannot spell out because the
        // accepted range starts at 1.
        as(n)->setProperty(text, *map, int(p.integer("itemWidth", 1, 4096).value_or(0)),
                           int(p.integer("itemHeight", 1, 4096).value_or(0)), start[0]);
    }
    // As for TextBMFont, a size from the file is ignored.
    void applySize(Node*, Size) const override {}
};

class ImageViewKind : public KindOf<ImageView> {
public:
    ImageViewKind() : KindOf("ImageView") {}
    std::vector<const char*> keys() const override { return {"image", "scale9", "capInsets"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        ImageView* v = as(n);
        if (auto s = p.boolean("scale9")) v->setScale9Enabled(*s);
        if (auto r = p.rect("capInsets")) v->setCapInsets(*r);
        // Loaded last, when the scale9 flag and the cap insets are already on the node.
        if (auto i = p.string("image")) v->loadTexture(*i);
    }
};

class Scale9Kind : public KindOf<Scale9Sprite> {
public:
    Scale9Kind() : KindOf("Scale9Sprite") {}
    std::vector<const char*> keys() const override { return {"image", "capInsets"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        if (auto r = p.rect("capInsets")) as(n)->setCapInsets(*r);
        if (auto i = p.string("image")) as(n)->setPicture(*i);
    }
};

class LoadingBarKind : public KindOf<LoadingBar> {
public:
    LoadingBarKind() : KindOf("LoadingBar") {}
    std::vector<const char*> keys() const override { return {"image", "percent", "direction"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        LoadingBar* b = as(n);
        if (auto i = p.string("image")) b->loadTexture(*i);
        if (auto v = p.number("percent")) b->setPercent(*v);
        // choice() has already refused other words, so what is not "right" here is "left". An
        // absent key leaves the bar's own direction alone.
        if (auto d = p.choice("direction", {"left", "right"}))
            b->setDirection(*d == "right" ? LoadingBar::Direction::Right
                                          : LoadingBar::Direction::Left);
    }
};

class CheckBoxKind : public KindOf<CheckBox> {
public:
    CheckBoxKind() : KindOf("CheckBox") {}
    std::vector<const char*> keys() const override {
        return {"background", "cross", "backgroundDisabled", "crossDisabled", "selected"};
    }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        CheckBox* c = as(n);
        // All four pictures go in with one call, absent ones as empty text; the selected state is
        // set afterwards.
        c->loadTextures(p.string("background").value_or(""), p.string("cross").value_or(""),
                        p.string("backgroundDisabled").value_or(""),
                        p.string("crossDisabled").value_or(""));
        if (auto s = p.boolean("selected")) c->setSelected(*s);
    }
};

class TextFieldKind : public KindOf<TextField> {
public:
    TextFieldKind() : KindOf("TextField") {}
    std::vector<const char*> keys() const override {
        return {"text",     "placeholder", "placeholderColor", "textColor", "fontSize",
                "fontName", "password",    "passwordChar",     "maxLength"};
    }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        TextField* f = as(n);
        if (auto v = p.string("fontName")) f->setFontName(*v);
        if (auto v = p.number("fontSize", kMinFont, kMaxFont)) f->setFontSize(*v);
        if (auto v = p.color("textColor")) f->setTextColor(*v);
        if (auto v = p.color("placeholderColor")) f->setPlaceHolderColor(*v);
        if (auto v = p.string("placeholder")) f->setPlaceHolder(*v);
        if (auto v = p.boolean("password")) f->setPasswordEnabled(*v);
        if (auto v = p.string("passwordChar")) f->setPasswordStyleText(*v);
        // 0 means no limit: it switches the limit off, while 12 switches it on with a length of
        // 12. Negative values are refused by the range, which keeps the conversion to size_t from
        // wrapping.
        if (auto v = p.integer("maxLength", 0, 1 << 20)) {
            f->setMaxLengthEnabled(*v > 0);
            f->setMaxLength(size_t(*v));
        }
        if (auto v = p.string("text")) f->setString(*v);
    }
};

// The part common to ScrollView and ListView, starting with the panel properties because a
// ScrollView is also a Layout. Keys read here have to be listed in the keys() of both kinds.
void applyScroll(ScrollView* s, const LayoutProps& p) {
    applyPanel(s, p);
    if (auto d = p.choice("direction", {"vertical", "horizontal", "both", "none"})) {
        // Vertical is the last branch and stands for the one word left over; a word added to the
        // choice() list without a branch here would silently become vertical.
        s->setDirection(*d == "horizontal" ? ScrollView::Direction::Horizontal
                        : *d == "both"     ? ScrollView::Direction::Both
                        : *d == "none"     ? ScrollView::Direction::None
                                           : ScrollView::Direction::Vertical);
    }
    if (auto i = p.boolean("inertia")) s->setInertiaScrollEnabled(*i);
}

class ScrollViewKind : public KindOf<ScrollView> {
public:
    ScrollViewKind() : KindOf("ScrollView") {}
    std::vector<const char*> keys() const override {
        // Works on a copy, so the extra keys do not end up in the shared panel list.
        std::vector<const char*> k = kPanelKeys;
        k.insert(k.end(), {"direction", "inertia", "innerSize"});
        return k;
    }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        applyScroll(as(n), p);
        // Percentages refer to the node's own content size, not to the parent's, so the size has
        // to be applied before this runs. With a box of 400 by 300, ["100%", "200%"] gives an
        // inner container of 400 by 600.
        if (auto s = p.lengthPair("innerSize", n->getContentSize()))
            as(n)->setInnerContainerSize(Size(s->x, s->y));
    }
    // The inherited addChild goes through this method, so overriding it is enough to put children
    // into the scrolled container instead of the fixed frame.
    Node* childParent(Node* n) const override { return as(n)->getInnerContainer(); }
};

class ListViewKind : public KindOf<ListView> {
public:
    ListViewKind() : KindOf("ListView") {}
    std::vector<const char*> keys() const override {
        std::vector<const char*> k = kPanelKeys;
        k.insert(k.end(), {"direction", "inertia", "leadingMargin", "itemsMargin", "gravity"});
        return k;
    }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        ListView* l = as(n);
        applyScroll(l, p);
        if (auto m = p.number("leadingMargin")) l->setLeadingMargin(*m);
        if (auto m = p.number("itemsMargin")) l->setItemsMargin(*m);
        // Checks "start" and "end"; the remaining accepted word is "center".
        if (auto g = p.choice("gravity", {"start", "center", "end"}))
            l->setGravity(*g == "start" ? ListView::Gravity::Start
                          : *g == "end" ? ListView::Gravity::End
                                        : ListView::Gravity::Center);
    }
    Node* childParent(Node* n) const override { return as(n)->getInnerContainer(); }
    // Children become list items in file order rather than plain children of the inner container.
    // childParent is still overridden because callers also use it for the size that percentages
    // refer to.
    void addChild(Node* n, Node* child) const override { as(n)->pushBackCustomItem(child); }
};

class RichTextKind : public KindOf<RichText> {
public:
    RichTextKind() : KindOf("RichText") {}
    std::vector<const char*> keys() const override { return {"elements", "verticalSpace"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        RichText* r = as(n);
        if (auto v = p.number("verticalSpace")) r->setVerticalSpace(*v);
        // An absent list is fine, and the test also guards the const operator[] below, which needs
        // an existing key.
        if (!p.has("elements")) return;
        const auto& list = p.json()["elements"];
        if (!list.is_array()) p.fail("elements", "must be a list of runs");
        // Runs are appended in file order, so applying the same properties twice to one node would
        // add them twice. The index in the error location counts from 0. A bad run throws after
        // the earlier ones have been added, so the node is then only partly filled.
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_object()) p.fail("elements", "must hold objects");
            LayoutProps e(list[i], p.where() + " element " + std::to_string(i));
            RichElement el;
            el.tag = int(e.integer("tag", -1000000, 1000000).value_or(0));
            // Only red, green and blue are taken: "#ff000080" gives plain red, and the
            // transparency has to come from the separate opacity key, which defaults to 255.
            if (auto c = e.color("color")) el.color = rgb(*c);
            el.opacity = uint8_t(e.integer("opacity", 0, 255).value_or(255));
            el.text = e.string("text").value_or("");
            el.fontName = e.string("fontName").value_or("");
            el.fontSize = e.number("fontSize", kMinFont, kMaxFont).value_or(20);
            el.underline = e.boolean("underline").value_or(false);
            el.outlineSize = int(e.integer("outlineSize", 0, 16).value_or(0));
            if (auto c = e.color("outlineColor")) el.outlineColor = *c;
            r->pushBackElement(el);
        }
    }
    // A fixed box makes the runs wrap inside it.
    void applySize(Node* n, Size s) const override {
        as(n)->ignoreContentAdaptWithSize(false);
        as(n)->setContentSize(s);
    }
};

class ClipRectKind : public KindOf<ClippingRectangleNode> {
public:
    ClipRectKind() : KindOf("ClippingRectangleNode") {}
    std::vector<const char*> keys() const override { return {"clipRect", "clipping"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        if (auto r = p.rect("clipRect")) as(n)->setClippingRegion(*r);
        if (auto c = p.boolean("clipping")) as(n)->setClippingEnabled(*c);
    }
    // Without a region of its own it clips to its box.
    void applySize(Node* n, Size s) const override {
        n->setContentSize(s);
        // Fills in the region only while its size is zero, so a clipRect wins whether it is
        // applied before or after the size. A box of 200 by 100 gives the region (0, 0, 200, 100);
        // a later, different size leaves that region as it is.
        if (as(n)->getClippingRegion().size == Size()) as(n)->setClippingRegion(Rect(Vec2(), s));
    }
};

class ClippingNodeKind : public KindOf<ClippingNode> {
public:
    ClippingNodeKind() : KindOf("ClippingNode") {}
    std::vector<const char*> keys() const override { return {"stencilRect", "inverted"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        if (auto r = p.rect("stencilRect")) {
            // The stencil is a bare node whose position and content size describe the rectangle.
            // The local handle ends with this block, so the code counts on setStencil keeping its
            // own hold on the node.
            RefPtr<Node> stencil = Node::create();
            stencil->setPosition(r->origin);
            stencil->setContentSize(r->size);
            as(n)->setStencil(stencil.get());
        }
        if (auto i = p.boolean("inverted")) as(n)->setInverted(*i);
    }
};

class TouchCoverKind : public KindOf<TouchCover> {
public:
    TouchCoverKind() : KindOf("TouchCover") {}
    std::vector<const char*> keys() const override { return {"dim"}; }
    void apply(Node* n, const LayoutProps& p, Size) const override {
        // Passes the colour with its alpha, unlike the setters that go through rgb().
        if (auto c = p.color("dim")) as(n)->setDimColor(*c);
    }
};

// Built once on the first call; initialisation of a local static is thread-safe. The map is
// deliberately left allocated until the process ends, so pointers handed out by findLayoutKind
// stay valid even while other static objects are being destroyed.
const std::map<std::string, std::unique_ptr<LayoutKind>>& registry() {
    static const auto* kinds = [] {
        auto* m = new std::map<std::string, std::unique_ptr<LayoutKind>>();
        // The map takes ownership of the kind. emplace does not replace an existing entry, so with
        // a duplicate name the first kind stays and the later one is deleted.
        auto add = [m](LayoutKind* k) { m->emplace(k->name(), std::unique_ptr<LayoutKind>(k)); };
        add(new NodeKind());
        add(new WidgetKind());
        add(new SpriteKind());
        // Two names for the same class: nodes made as "Layout" and as "Panel" pass each other's
        // isA.
        add(new PanelKind<Layout>("Layout"));
        add(new PanelKind<Layout>("Panel"));
        add(new ButtonKind());
        add(new TextKind());
        add(new TextBMFontKind());
        add(new TextAtlasKind());
        add(new ImageViewKind());
        add(new Scale9Kind());
        add(new LoadingBarKind());
        add(new CheckBoxKind());
        add(new TextFieldKind());
        add(new ScrollViewKind());
        add(new ListViewKind());
        add(new RichTextKind());
        add(new ClipRectKind());
        add(new ClippingNodeKind());
        add(new TouchCoverKind());
        return m;
    }();
    return *kinds;
}

}  // namespace

// The match is exact and case-sensitive, so "button" gives null. The registry keeps ownership;
// callers must not delete the result.
const LayoutKind* findLayoutKind(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second.get();
}

// The names come out in sorted order because the registry is a std::map, not in the order of
// registration.
std::vector<std::string> layoutKindNames() {
    std::vector<std::string> names;
    for (const auto& [name, kind] : registry()) names.push_back(name);
    return names;
}

}  // namespace engine::ui
