// TfrmEdit: the message editor, the fields of one message of the open demo in a grid whose
// values change one at a time through the value dialog and are stored back on OK.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;

class TSDIAppForm;

namespace demo {
struct TMsg;
struct TMessageBlock;
} // namespace demo

inline constexpr const char* kEditCaption = "Edit Message";

class TfrmEdit final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmEdit(TSDIAppForm* owner);

    QComboBox* ComboBox1;      // the 35 kind names, index = min(kind, 34)
    QTableWidget* StringGrid1; // Parameter, Type, Value; one row per field
    QPushButton* Button1;      // "&Ok"
    QPushButton* Button2;      // "&Cancel"

    // Set by the caller before DecodeMsg; both belong to the document.
    demo::TMsg* Msg = nullptr;
    demo::TMessageBlock* Block = nullptr;
    // A value was changed through the value dialog during the current showing.
    bool Changed = false;

    // Lays Msg out in the grid, giving it its bytes from the work file first when it has none.
    // 0 when the dialog can be shown; 1 when the kind is not editable or the bytes could not be
    // read (the box saying so has been shown).
    int DecodeMsg();
    // Rebuilds Msg's bytes from the Value cells and corrects Block's len. Throws demo::Error,
    // changing nothing, for a value that does not convert.
    void EncodeMsg();

    // The bytes a row's Value cell stands for (each character one byte, Latin-1).
    std::string ValueText(int row) const;
    // The Value cells of all rows, as EncodeMsg reads them.
    std::vector<std::string> Values() const;

    void StringGrid1DblClick();
    void Button1Click();
    void Button2Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    void FormActivate();
    void SetValue(int row, const QString& text);

    TSDIAppForm& owner_;
};
