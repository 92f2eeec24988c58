#pragma once
// The picture window (frmSeekImg, "Immagine") that core::VisImmagine fills and shows: the
// picture of a record (an article's own file in the company's picture folder, mode ""; a
// path of the pictures table, "1"; a record's path and network drive, "2") or of a toolbar
// tool ("3", which closes by itself at the third tick of its 600 ms timer unless its picture
// is clicked, which opens the tool's document).
//
// Children as VisImmagine expects them: Text1 (the path shown or chosen), Text2 (the mode),
// Picture1, Check1 (a chosen picture not stored yet), ActiveBar21 ("Apre File" F4, "Salva"
// F3, "Cancella" F5, "Stampa" F8, "Uscita"; the first four follow the record's editable flag
// and so do their keys), DatSeekImg (the record). "Salva" copies an article's chosen file
// into the picture folder under the code and the file's last four characters (upper case)
// and stores those four characters in IMMAGINE; "Cancella" deletes the file and empties it.
// A file is written or deleted only inside the picture folder. Leaving with a chosen picture
// not stored asks message 3 first. Registered as the factory "frmSeekImg".

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace articles {

class frmSeekImg : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmSeekImg(QWidget* parent = nullptr);
  ~frmSeekImg() override;

  QLineEdit* Text1;
  QLineEdit* Text2;
  QLabel* Picture1;
  QCheckBox* Check1;
  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatSeekImg;
  QTimer* Timer1;

  void ApreFile();
  void Salva();
  void Cancella();
  // Esc, "Uscita" and the close box: a chosen picture not stored is offered first.
  void leave();
  int ticks() const { return ticks_; }

 protected:
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showFile(const QString& path);
  void resizeToPicture();
  QString mode() const;
  int ticks_ = 0;
  bool leaving_ = false;
};

// Registers the window's factory "frmSeekImg".
void registerPictureWindow();

}  // namespace articles
