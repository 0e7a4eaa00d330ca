#pragma once
// A push button: normal, pressed and disabled pictures (atlas frames or files), an optional
// title, and an optional zoom while pressed. It acts on Ended, which only comes for a
// release inside the button. The size is the normal picture's unless one is set.
#include <string>

#include "engine/render/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
public:
    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = {},
                                 const std::string& disabled = {});
    ~Button() override;

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = {});
    void loadTextureNormal(const std::string& name);
    void loadTexturePressed(const std::string& name);
    void loadTextureDisabled(const std::string& name);
    const std::string& getNormalTextureName() const { return normalName_; }
    const std::string& getPressedTextureName() const { return pressedName_; }
    const std::string& getDisabledTextureName() const { return disabledName_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& font);
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const;
    // Made on first use.
    Label* getTitleRenderer() { return title(); }

    // Zoom while pressed: the button grows by the zoom scale (0.1 = 10 %) and returns to
    // its own scale on release.
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // A size of its own; the pictures stretch (or nine-slice) to it.
    void setContentSize(Size size) override;
    // Back to the normal picture's size.
    void ignoreContentAdaptWithSize(bool ignore);

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Button();
    void onPressStateChanged(bool highlighted) override;
    void onExit() override;

private:
    Label* title();
    void adaptSize();
    Scale9Sprite* currentRenderer() const;
    void applyZoom(bool on);

    std::string normalName_, pressedName_, disabledName_;
    RefPtr<Scale9Sprite> normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    bool scale9_ = false;
    Rect capInsets_;
    bool customSize_ = false;
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
    bool zoomed_ = false;
    float baseScaleX_ = 1, baseScaleY_ = 1;
};

}  // namespace engine::ui
