unit Notizen;

{ A small unit with a form, for trying Orvane: its strings come from resourcestrings,
  from calls of the translation function and from the form file Notizen.dfm. }

interface

uses
  SysUtils, Classes, Forms, Controls, StdCtrls, Dialogs, Quillet;

resourcestring
  SNoteSaved = 'Note saved';
  SNoteCount = 'Notes in the book: %d';

type
  TfrmNotes = class(TForm)
    lbTitle: TLabel;
    edTitle: TEdit;
    btnSave: TButton;
    btnDelete: TButton;
    procedure btnSaveClick(Sender: TObject);
    procedure btnDeleteClick(Sender: TObject);
  end;

var
  frmNotes: TfrmNotes;

implementation

{$R *.dfm}

procedure TfrmNotes.btnSaveClick(Sender: TObject);
begin
  if edTitle.Text = '' then
    ShowMessage(_('A note needs a title'))
  else
    ShowMessage(SNoteSaved);
end;

procedure TfrmNotes.btnDeleteClick(Sender: TObject);
begin
  if MessageDlg(_('Delete this note?'), mtConfirmation, [mbYes, mbNo], 0) = mrYes then
    edTitle.Clear;
end;

end.
