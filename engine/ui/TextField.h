#pragma once
// A one-line text entry. A tap gives it the keyboard focus (the platform's text input);
// typed text is inserted as UTF-8, cleaned of control characters and bad bytes, and cut to
// the maximum length in bytes without ever splitting a character (a Chinese character is 3
// bytes). In password mode every character shows as the password character. The
// placeholder shows, in its own colour, while the text is empty.
#include <functional>
#include <string>

#include "engine/platform/TextInput.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextField : public Widget, public TextInputTarget {
public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using EventCallback = std::function<void(TextField* sender, EventType type)>;

    static RefPtr<TextField> create();
    static RefPtr<TextField> create(const std::string& placeholder, const std::string& fontName,
                                    float fontSize);
    ~TextField() override;

    // Set by code: cleaned and cut like typed text.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(Color4B color);
    void setTextColor(Color4B color);
    void setFontSize(float size);
    float getFontSize() const { return label_->getSystemFontSize(); }
    void setFontName(const std::string& font);

    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& ch);
    // 0 or disabled: no limit.
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(size_t bytes);
    size_t getMaxLength() const { return maxLength_; }

    // Fixed box for the text; without one the field is as big as what it shows.
    void setTextAreaSize(Size size);
    void setContentSize(Size size) override;

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // Keyboard delivery (TextInputTarget).
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void onFocusChanged(bool focused) override;

    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    TextField();
    void onClicked() override;

private:
    // The text kept within the byte limit.
    std::string limited(const std::string& text) const;
    void refresh();
    void emit(EventType type);

    std::string text_;
    std::string placeholder_;
    std::string passwordChar_ = "*";
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{160, 160, 160, 255};
    bool password_ = false;
    bool maxLengthEnabled_ = false;
    size_t maxLength_ = 0;
    bool attached_ = false;
    bool fixedSize_ = false;
    RefPtr<Label> label_;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
