/* The code that runs while the main window starts, laid out as one block
   ahead of the rest of the program's code (a fragment of GNU ld's default
   script, given with -T; it needs -ffunction-sections). The kernel maps the
   file's cached pages around every page touched, so code that start-up
   touches here and there maps most of the program; kept together, start-up
   maps this block and leaves the designer's and the commands' code
   unmapped until they run. Names are mangled: TForm1 is 6TForm1,
   TControl 8TControl, and so on; a name that no longer matches costs only
   pages, never correctness. */
SECTIONS
{
  .text.quomira_startup :
  {
    /* the C runtime's entry and initialisers, main, and the static
       initialisers the loader runs before it */
    *crt1.o(.text .text.*)
    *crtbegin*.o(.text .text.*)
    *(.text.startup .text.startup.*)
    /* the CPU feature probe of libgcc, run as a constructor */
    *libgcc.a:cpuinfo.o(.text .text.*)
    /* the options, the application and the main form */
    *(.text._ZN12_GLOBAL__N_16AnswerE*)
    *(.text._Z11EarlyAction* .text._Z19ParseProgramOptions*)
    *(.text._ZN12TApplication* .text._ZNK12TApplication*)
    *(.text._Z22InstallDesignerOpeners* .text._Z20InstallMessageDialog*)
    *(.text._Z19SetMessagePresenter*)
    *(.text._Z10DesignFont* .text._Z25RegisterFontSubstitutions*)
    *(.text._ZN12_GLOBAL__N_15FacesEv* .text._ZN12_GLOBAL__N_15LinesERK7QString*)
    *(.text._ZNSt8__detail*from_chars* .text._Z8XpmImage* .text._ZN12_GLOBAL__N_110NextNumber* .text._ZN12_GLOBAL__N_110ReadColour*)
    *(.text._ZN6TForm1* .text._ZNK6TForm1*)
    *(.text._ZN12_GLOBAL__N_15Place* .text._ZN12_GLOBAL__N_113MakeCaptioned*)
    *(.text._ZN12_GLOBAL__N_19MakeLabel* .text._ZN12_GLOBAL__N_19MakeUnits*)
    *(.text._ZN12_GLOBAL__N_19UnitItems* .text._Z7UnitsOf*)
    *(.text._ZNSt17_Function_handler*TForm1*)
    /* the controls */
    *(.text._ZN5TForm* .text._ZNK5TForm*)
    *(.text._ZN8TControl* .text._ZNK8TControl*)
    *(.text._ZN6TLabel* .text._ZNK6TLabel*)
    *(.text._ZN5TEdit* .text._ZNK5TEdit*)
    *(.text._ZN7TButton* .text._ZNK7TButton*)
    *(.text._ZN9TCheckBox* .text._ZNK9TCheckBox*)
    *(.text._ZN9TComboBox* .text._ZNK9TComboBox*)
    *(.text._ZN12TRadioButton* .text._ZNK12TRadioButton*)
    *(.text._ZSt*TControl* .text._ZSt*TRadioButton*)
    *(.text._ZN9QtPrivate18QFunctorSlotObjectIZN*7TButton* .text._ZN9QtPrivate18QFunctorSlotObjectIZN*5TEdit*)
    *(.text._ZN9QtPrivate18QFunctorSlotObjectIZN*9TCheckBox*)
    *(.text._ZN9QtPrivate18QFunctorSlotObjectIZN*9TComboBox*)
    /* the radio buttons' accessibility, which Qt builds while it shows them */
    *(.text._ZN12_GLOBAL__N_115RadioAccessible* .text._ZNK12_GLOBAL__N_115RadioAccessible*)
    *(.text._ZTh*_GLOBAL__N_115RadioAccessible*)
    /* the schematics and the picture boxes they are drawn on */
    *(.text._ZN6TImage* .text._ZNK6TImage* .text._ZNSt17_Function_handler*TImage*)
    *(.text._Z14DrawSchematics* .text._Z9DrawFrame* .text._Z12ExpandPixels*)
    *(.text._ZN12_GLOBAL__N_114ClassicAstable* .text._ZN12_GLOBAL__N_112DiodeAstable*)
    *(.text._ZN12_GLOBAL__N_110Monostable* .text._ZN12_GLOBAL__N_115SeriesRbAstable*)
    *(.text._ZN12_GLOBAL__N_13Dot* .text._ZN12_GLOBAL__N_13Run*)
    *(.text._ZN7TCanvas* .text._ZNK7TCanvas* .text._ZSt*TCanvas*)
    *(.text._ZN12_GLOBAL__N_18DrawLine* .text._ZN12_GLOBAL__N_111EllipseSpan*)
    *(.text._ZN12_GLOBAL__N_16Raster*)
    *(.text._Z9clBtnFacev .text._Z12clWindowTextv)
    /* Qt's and the standard library's templates as the above use them */
    *(.text._ZN17QArrayDataPointerIjE* .text._ZN17QArrayDataPointerIDsE*)
    *(.text._ZN17QArrayDataPointerI7QStringE*)
    *(.text._ZNSt6vectorINSt7__cxx1112basic_string*)
  }
}
INSERT BEFORE .text;

/* The read-only data right after the symbol and relocation tables, which
   the loader reads whole at every start: start-up reads some of it too,
   and the unwind tables that used to share its pages (read only when an
   exception is thrown) are no longer mapped along with it. */
SECTIONS
{
  .rodata.quomira :
  {
    *(.rodata .rodata.* .gnu.linkonce.r.*)
  }
}
INSERT AFTER .rela.plt;

