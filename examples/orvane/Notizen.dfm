object frmNotes: TfrmNotes
  Left = 200
  Top = 120
  Caption = 'Notes'
  ClientHeight = 120
  ClientWidth = 320
  object lbTitle: TLabel
    Left = 10
    Top = 12
    Caption = 'Title:'
  end
  object edTitle: TEdit
    Left = 60
    Top = 10
    Width = 250
    Hint = 'The title of the note'
  end
  object btnSave: TButton
    Left = 150
    Top = 80
    Caption = 'Save'
    OnClick = btnSaveClick
  end
  object btnDelete: TButton
    Left = 235
    Top = 80
    Caption = 'Delete'
    OnClick = btnDeleteClick
  end
end
