within KVReader;
package Tables "Curves and time series of any length from parameter files, interpolated as the
MSL table blocks do"
  extends Modelica.Icons.Package;

  class JSONTable "Table object of a JSON file: a curve or a time series of any length"
    extends ExternalObject;

    pure function constructor "Make a table of the value at a path of a standard JSON file"
      extends Modelica.Icons.Function;
      input KVReader.JSONFile file "JSON parameter file (standard JSON)";
      input String path "Path of the table: an array of rows, or an object of columns";
      input Boolean timeTable = false
        "= true: a time table (the abscissa may repeat once, a jump), else a 1-D table";
      input Modelica.Blocks.Types.Smoothness smoothness =
        Modelica.Blocks.Types.Smoothness.LinearSegments "Interpolation between rows";
      input Modelica.Blocks.Types.Extrapolation extrapolation =
        Modelica.Blocks.Types.Extrapolation.LastTwoPoints "Values outside the abscissa's range";
      output JSONTable table "The table, a copy of the file's numbers";
    external "C" table = KV_createJSONTableForModel(file, path, timeTable, smoothness,
      extrapolation)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
      annotation (Documentation(info="<html>
<p>
Reads the table, an array of rows of numbers, each of one length (a Modelica table matrix: the
abscissa first), or an object of arrays of numbers of one length, its first member the
abscissa, whose members name the columns, and keeps a copy of its numbers, so the table holds
after the file object
is gone. Stops with <code>Error when reading table &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;: <i>reason</i></code> when the numbers are no table (see
<a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and tables</a>).
</p>
</html>"));
    end constructor;

    impure function destructor "Release a table"
      extends Modelica.Icons.Function;
      input JSONTable table "Table to release";
    external "C" KV_destroyJSONTable(table)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    end destructor;

    annotation (Documentation(info="<html>
<p>
A table made once from a JSON file and interpolated as
<code>Modelica.Blocks.Tables.CombiTable1Ds</code> (1-D tables) and
<code>Modelica.Blocks.Tables.CombiTimeTable</code> (time tables) interpolate, with the same
smoothness and extrapolation. Its length comes from the file: no size is known when the model
is translated. Read it with the functions of
<a href=\"modelica://KVReader.Tables.JSON\">KVReader.Tables.F</a>, or use the blocks
<a href=\"modelica://KVReader.Tables.JSONTable1D\">JSONTable1D</a> and
<a href=\"modelica://KVReader.Tables.JSONTimeTable\">JSONTimeTable</a>.
</p>
</html>"));
  end JSONTable;

  package JSON "Read a table object of a JSON file"
    extends Modelica.Icons.FunctionsPackage;

    pure function getValue "Value of a column at an abscissa"
      extends Modelica.Icons.Function;
      input KVReader.Tables.JSONTable table "The table";
      input Integer column "Column of the file (2, 3, ...; 1 is the abscissa)";
      input Real u "Abscissa";
      output Real y "Interpolated value";
    external "C" y = KV_getValueFromJSONTable(table, column, u)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"");
      annotation (derivative(noDerivative=column) = KVReader.Tables.JSON.getDerivative,
        Documentation(info="<html>
<p>
The value of column <code>column</code> at <code>u</code>, as the table blocks of the Modelica
Standard Library give it. At an abscissa of the table the interval that starts there counts;
at a jump of a time table, the row after it. With NoExtrapolation a <code>u</code> outside the
range stops with a message that gives <code>u</code> and the range.
</p>
</html>"));
    end getValue;

    pure function getDerivative "Time derivative of getValue"
      extends Modelica.Icons.Function;
      input KVReader.Tables.JSONTable table "The table";
      input Integer column "Column of the file";
      input Real u "Abscissa";
      input Real der_u "Time derivative of the abscissa";
      output Real der_y "Time derivative of the value";
    external "C" der_y = KV_getDerivativeFromJSONTable(table, column, u, der_u)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"");
    end getDerivative;

    pure function minimumAbscissa "First abscissa of the table"
      extends Modelica.Icons.Function;
      input KVReader.Tables.JSONTable table "The table";
      output Real uMin "The first row's abscissa";
    external "C" uMin = KV_getMinimumAbscissaFromJSONTable(table)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"");
    end minimumAbscissa;

    pure function maximumAbscissa "Last abscissa of the table"
      extends Modelica.Icons.Function;
      input KVReader.Tables.JSONTable table "The table";
      output Real uMax "The last row's abscissa";
    external "C" uMax = KV_getMaximumAbscissaFromJSONTable(table)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"");
    end maximumAbscissa;

    pure function nextEvent "Next abscissa after u at which a time table needs a time event"
      extends Modelica.Icons.Function;
      input KVReader.Tables.JSONTable table "The table";
      input Real u "Abscissa";
      output Real next "The next event's abscissa, or a very large value where none follows";
    external "C" next = KV_getNextEventFromJSONTable(table, u)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"");
      annotation (Documentation(info="<html>
<p>
For a time table, the first abscissa after <code>u</code> at which the interpolation changes,
as <code>CombiTimeTable</code> with <code>timeEvents=Always</code> gives them: every abscissa
of linear and constant segments, the two ends of a smooth table, and with periodic
extrapolation those of every period. A 1-D table has none.
</p>
</html>"));
    end nextEvent;

    pure function getColumn "Number of a column named in the file"
      extends Modelica.Icons.Function;
      input KVReader.Tables.JSONTable table "The table";
      input String name "Name of a member of an object of columns";
      output Integer column "Its column number (1 for the abscissa)";
    external "C" column = KV_getColumnFromJSONTable(table, name)
      annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"");
    end getColumn;
  end JSON;

  block JSONTable1D "1-D table of a JSON file: y = columns at u, as CombiTable1Ds"
    extends Modelica.Blocks.Interfaces.SIMO(final nout=if size(columnNames, 1) > 0 then
      size(columnNames, 1) else size(columns, 1));
    extends KVReader.Tables.Internal.TableIcon(final format="JSON", final timeTable=false);

    parameter String fileName = "" "JSON file (standard JSON)"
      annotation (Dialog(group="Table data", loadSelector(filter="JSON files (*.json)",
        caption="Open JSON table file")));
    parameter KVReader.JSONFile file = KVReader.JSONFile(fileName)
      "The file; or a file object of the model, given as file=..."
      annotation (Dialog(group="Table data"));
    parameter String path "Path of the table: an array of rows, or an object of columns"
annotation (Dialog(group="Table data"));
    parameter Integer columns[:] = {2}
      "Columns of the file to interpolate (2 is the first after the abscissa)"
      annotation (Dialog(group="Table data"));
    parameter String columnNames[:] = fill("", 0)
      "Columns by their names instead, where the file names them"
      annotation (Dialog(group="Table data"));
    parameter Modelica.Blocks.Types.Smoothness smoothness =
      Modelica.Blocks.Types.Smoothness.LinearSegments "Smoothness of table interpolation"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Blocks.Types.Extrapolation extrapolation =
      Modelica.Blocks.Types.Extrapolation.LastTwoPoints
      "Extrapolation of data outside the definition range"
      annotation (Dialog(group="Table data interpretation"));
    final parameter KVReader.Tables.JSONTable table = KVReader.Tables.JSONTable(file, path, false,
      smoothness, extrapolation) "The table object";
    final parameter Integer columnNumbers[nout] = {if size(columnNames, 1) > 0 then
      KVReader.Tables.JSON.getColumn(table, columnNames[i]) else columns[i] for i in 1:nout}
      "The columns read, by number";
    final parameter Real u_min = KVReader.Tables.JSON.minimumAbscissa(table)
      "Minimum abscissa value defined in table";
    final parameter Real u_max = KVReader.Tables.JSON.maximumAbscissa(table)
      "Maximum abscissa value defined in table";

  equation
    for i in 1:nout loop
      y[i] = KVReader.Tables.JSON.getValue(table, columnNumbers[i], u);
    end for;
    annotation (Documentation(info="<html>
<p>
The columns <code>columns</code> (or those named <code>columnNames</code>) of the table
at a path of a standard JSON file, interpolated at the input <code>u</code> as
<code>Modelica.Blocks.Tables.CombiTable1Ds</code> does, with its <code>smoothness</code> and
<code>extrapolation</code>. The table is an array of rows of numbers, each of one length (a
Modelica table matrix: the abscissa first), or an object of arrays of numbers of one length,
its first member the abscissa, whose members name the columns; its abscissa strictly increases.
Give
<code>fileName</code>, or a file object of the model as <code>file=...</code> (a
KVReader.JSONFile read as standard JSON).
</p>
</html>"));
  end JSONTable1D;

  block JSONTimeTable "Time table of a JSON file: y = columns at time, as CombiTimeTable"
    extends Modelica.Blocks.Interfaces.MO(final nout=if size(columnNames, 1) > 0 then
      size(columnNames, 1) else size(columns, 1));
    extends KVReader.Tables.Internal.TableIcon(final format="JSON", final timeTable=true);

    parameter String fileName = "" "JSON file (standard JSON)"
      annotation (Dialog(group="Table data", loadSelector(filter="JSON files (*.json)",
        caption="Open JSON table file")));
    parameter KVReader.JSONFile file = KVReader.JSONFile(fileName)
      "The file; or a file object of the model, given as file=..."
      annotation (Dialog(group="Table data"));
    parameter String path "Path of the table: an array of rows, or an object of columns"
annotation (Dialog(group="Table data"));
    parameter Integer columns[:] = {2}
      "Columns of the file to interpolate (2 is the first after the time)"
      annotation (Dialog(group="Table data"));
    parameter String columnNames[:] = fill("", 0)
      "Columns by their names instead, where the file names them"
      annotation (Dialog(group="Table data"));
    parameter Modelica.Blocks.Types.Smoothness smoothness =
      Modelica.Blocks.Types.Smoothness.LinearSegments "Smoothness of table interpolation"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Blocks.Types.Extrapolation extrapolation =
      Modelica.Blocks.Types.Extrapolation.LastTwoPoints
      "Extrapolation of data outside the definition range"
      annotation (Dialog(group="Table data interpretation"));
    parameter Real offset[:] = {0} "Offsets of output signals"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Units.SI.Time startTime = 0
      "Output = offset for time < startTime"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Units.SI.Time shiftTime = startTime
      "Shift time of first table column"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Units.SI.Time timeScale(min=Modelica.Constants.eps) = 1
      "Time scale of first table column"
      annotation (Dialog(group="Table data interpretation"), Evaluate=true);
    final parameter KVReader.Tables.JSONTable table = KVReader.Tables.JSONTable(file, path, true,
      smoothness, extrapolation) "The table object";
    final parameter Integer columnNumbers[nout] = {if size(columnNames, 1) > 0 then
      KVReader.Tables.JSON.getColumn(table, columnNames[i]) else columns[i] for i in 1:nout}
      "The columns read, by number";
    final parameter Modelica.Units.SI.Time t_min = shiftTime + timeScale*
      KVReader.Tables.JSON.minimumAbscissa(table) "Minimum abscissa value defined in table";
    final parameter Modelica.Units.SI.Time t_max = shiftTime + timeScale*
      KVReader.Tables.JSON.maximumAbscissa(table) "Maximum abscissa value defined in table";
  protected
    final parameter Real p_offset[nout] = (if size(offset, 1) == 1 then ones(nout)*offset[1]
       else offset) "Offsets of output signals";
    Real timeScaled "Scaled time, the table's abscissa";
    discrete Real nextEventScaled(start=0, fixed=true) "Next event of the table, scaled";
    discrete Modelica.Units.SI.Time nextEvent(start=0, fixed=true) "Next time event";

  equation
    timeScaled = (time - shiftTime)/timeScale;
    when {time >= pre(nextEvent), initial()} then
      nextEventScaled = KVReader.Tables.JSON.nextEvent(table, timeScaled);
      nextEvent = if time < startTime then startTime elseif nextEventScaled >=
        Modelica.Constants.inf then Modelica.Constants.inf else shiftTime + timeScale*
        nextEventScaled;
    end when;
    for i in 1:nout loop
      y[i] = p_offset[i] + (if time < startTime then 0 else KVReader.Tables.JSON.getValue(table,
        columnNumbers[i], timeScaled));
    end for;
    annotation (Documentation(info="<html>
<p>
The columns <code>columns</code> (or those named <code>columnNames</code>) of the time table
at a path of a standard JSON file, interpolated at the time as
<code>Modelica.Blocks.Tables.CombiTimeTable</code> does:
<code>y = offset + table((time - shiftTime)/timeScale)</code> from <code>startTime</code> on,
and <code>y = offset</code> before it, with time events at the start time, at every jump (two
equal successive times in the file) and, for linear and constant segments, at every row, as
CombiTimeTable with <code>timeEvents=Always</code>. Give <code>fileName</code>, or a file
object of the model as <code>file=...</code> (a KVReader.JSONFile read as standard JSON).
</p>
</html>"));
  end JSONTimeTable;

  class INITable "Table object of an INI file: a curve or a time series of any length"
    extends ExternalObject;

    pure function constructor "Make a table of a section of an INI file"
      extends Modelica.Icons.Function;
      input KVReader.INIFile file "INI parameter file";
      input String section "Section of the table: its keys are the columns";
      input Boolean timeTable = false
        "= true: a time table (the abscissa may repeat once, a jump), else a 1-D table";
      input Modelica.Blocks.Types.Smoothness smoothness =
        Modelica.Blocks.Types.Smoothness.LinearSegments "Interpolation between rows";
      input Modelica.Blocks.Types.Extrapolation extrapolation =
        Modelica.Blocks.Types.Extrapolation.LastTwoPoints "Values outside the abscissa's range";
      output INITable table "The table, a copy of the file's numbers";
    external "C" table = KV_createINITableForModel(file, section, timeTable, smoothness,
      extrapolation)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
      annotation (Documentation(info="<html>
<p>
Reads the table, a section whose keys hold lists of numbers of one length, the first key the
abscissa, in file order; the keys name the columns, and keeps a copy of its numbers, so the
table holds after the file object
is gone. Stops with <code>Error when reading table &quot;<i>section</i>&quot; from file
&quot;<i>file</i>&quot;: <i>reason</i></code> when the numbers are no table (see
<a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and tables</a>).
</p>
</html>"));
    end constructor;

    impure function destructor "Release a table"
      extends Modelica.Icons.Function;
      input INITable table "Table to release";
    external "C" KV_destroyINITable(table)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    end destructor;

    annotation (Documentation(info="<html>
<p>
A table made once from an INI file and interpolated as
<code>Modelica.Blocks.Tables.CombiTable1Ds</code> (1-D tables) and
<code>Modelica.Blocks.Tables.CombiTimeTable</code> (time tables) interpolate, with the same
smoothness and extrapolation. Its length comes from the file: no size is known when the model
is translated. Read it with the functions of
<a href=\"modelica://KVReader.Tables.INI\">KVReader.Tables.F</a>, or use the blocks
<a href=\"modelica://KVReader.Tables.INITable1D\">INITable1D</a> and
<a href=\"modelica://KVReader.Tables.INITimeTable\">INITimeTable</a>.
</p>
</html>"));
  end INITable;

  package INI "Read a table object of an INI file"
    extends Modelica.Icons.FunctionsPackage;

    pure function getValue "Value of a column at an abscissa"
      extends Modelica.Icons.Function;
      input KVReader.Tables.INITable table "The table";
      input Integer column "Column of the file (2, 3, ...; 1 is the abscissa)";
      input Real u "Abscissa";
      output Real y "Interpolated value";
    external "C" y = KV_getValueFromINITable(table, column, u)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"");
      annotation (derivative(noDerivative=column) = KVReader.Tables.INI.getDerivative,
        Documentation(info="<html>
<p>
The value of column <code>column</code> at <code>u</code>, as the table blocks of the Modelica
Standard Library give it. At an abscissa of the table the interval that starts there counts;
at a jump of a time table, the row after it. With NoExtrapolation a <code>u</code> outside the
range stops with a message that gives <code>u</code> and the range.
</p>
</html>"));
    end getValue;

    pure function getDerivative "Time derivative of getValue"
      extends Modelica.Icons.Function;
      input KVReader.Tables.INITable table "The table";
      input Integer column "Column of the file";
      input Real u "Abscissa";
      input Real der_u "Time derivative of the abscissa";
      output Real der_y "Time derivative of the value";
    external "C" der_y = KV_getDerivativeFromINITable(table, column, u, der_u)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"");
    end getDerivative;

    pure function minimumAbscissa "First abscissa of the table"
      extends Modelica.Icons.Function;
      input KVReader.Tables.INITable table "The table";
      output Real uMin "The first row's abscissa";
    external "C" uMin = KV_getMinimumAbscissaFromINITable(table)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"");
    end minimumAbscissa;

    pure function maximumAbscissa "Last abscissa of the table"
      extends Modelica.Icons.Function;
      input KVReader.Tables.INITable table "The table";
      output Real uMax "The last row's abscissa";
    external "C" uMax = KV_getMaximumAbscissaFromINITable(table)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"");
    end maximumAbscissa;

    pure function nextEvent "Next abscissa after u at which a time table needs a time event"
      extends Modelica.Icons.Function;
      input KVReader.Tables.INITable table "The table";
      input Real u "Abscissa";
      output Real next "The next event's abscissa, or a very large value where none follows";
    external "C" next = KV_getNextEventFromINITable(table, u)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"");
      annotation (Documentation(info="<html>
<p>
For a time table, the first abscissa after <code>u</code> at which the interpolation changes,
as <code>CombiTimeTable</code> with <code>timeEvents=Always</code> gives them: every abscissa
of linear and constant segments, the two ends of a smooth table, and with periodic
extrapolation those of every period. A 1-D table has none.
</p>
</html>"));
    end nextEvent;

    pure function getColumn "Number of a column named in the file"
      extends Modelica.Icons.Function;
      input KVReader.Tables.INITable table "The table";
      input String name "Key of the section";
      output Integer column "Its column number (1 for the abscissa)";
    external "C" column = KV_getColumnFromINITable(table, name)
      annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"");
    end getColumn;
  end INI;

  block INITable1D "1-D table of an INI file: y = columns at u, as CombiTable1Ds"
    extends Modelica.Blocks.Interfaces.SIMO(final nout=if size(columnNames, 1) > 0 then
      size(columnNames, 1) else size(columns, 1));
    extends KVReader.Tables.Internal.TableIcon(final format="INI", final timeTable=false);

    parameter String fileName = "" "INI file"
      annotation (Dialog(group="Table data", loadSelector(filter="INI files (*.ini)",
        caption="Open INI table file")));
    parameter KVReader.INIFile file = KVReader.INIFile(fileName)
      "The file; or a file object of the model, given as file=..."
      annotation (Dialog(group="Table data"));
    parameter String section "Section of the table: its keys are the columns" annotation
(Dialog(group="Table data"));
    parameter Integer columns[:] = {2}
      "Columns of the file to interpolate (2 is the first after the abscissa)"
      annotation (Dialog(group="Table data"));
    parameter String columnNames[:] = fill("", 0)
      "Columns by their names instead, where the file names them"
      annotation (Dialog(group="Table data"));
    parameter Modelica.Blocks.Types.Smoothness smoothness =
      Modelica.Blocks.Types.Smoothness.LinearSegments "Smoothness of table interpolation"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Blocks.Types.Extrapolation extrapolation =
      Modelica.Blocks.Types.Extrapolation.LastTwoPoints
      "Extrapolation of data outside the definition range"
      annotation (Dialog(group="Table data interpretation"));
    final parameter KVReader.Tables.INITable table = KVReader.Tables.INITable(file, section, false,
      smoothness, extrapolation) "The table object";
    final parameter Integer columnNumbers[nout] = {if size(columnNames, 1) > 0 then
      KVReader.Tables.INI.getColumn(table, columnNames[i]) else columns[i] for i in 1:nout}
      "The columns read, by number";
    final parameter Real u_min = KVReader.Tables.INI.minimumAbscissa(table)
      "Minimum abscissa value defined in table";
    final parameter Real u_max = KVReader.Tables.INI.maximumAbscissa(table)
      "Maximum abscissa value defined in table";

  equation
    for i in 1:nout loop
      y[i] = KVReader.Tables.INI.getValue(table, columnNumbers[i], u);
    end for;
    annotation (Documentation(info="<html>
<p>
The columns <code>columns</code> (or those named <code>columnNames</code>) of the table
in a section of an INI file, interpolated at the input <code>u</code> as
<code>Modelica.Blocks.Tables.CombiTable1Ds</code> does, with its <code>smoothness</code> and
<code>extrapolation</code>. The table is a section whose keys hold lists of numbers of one
length, the first key the abscissa, in file order; the keys name the columns; its abscissa
strictly increases. Give
<code>fileName</code>, or a file object of the model as <code>file=...</code>.
</p>
</html>"));
  end INITable1D;

  block INITimeTable "Time table of an INI file: y = columns at time, as CombiTimeTable"
    extends Modelica.Blocks.Interfaces.MO(final nout=if size(columnNames, 1) > 0 then
      size(columnNames, 1) else size(columns, 1));
    extends KVReader.Tables.Internal.TableIcon(final format="INI", final timeTable=true);

    parameter String fileName = "" "INI file"
      annotation (Dialog(group="Table data", loadSelector(filter="INI files (*.ini)",
        caption="Open INI table file")));
    parameter KVReader.INIFile file = KVReader.INIFile(fileName)
      "The file; or a file object of the model, given as file=..."
      annotation (Dialog(group="Table data"));
    parameter String section "Section of the table: its keys are the columns" annotation
(Dialog(group="Table data"));
    parameter Integer columns[:] = {2}
      "Columns of the file to interpolate (2 is the first after the time)"
      annotation (Dialog(group="Table data"));
    parameter String columnNames[:] = fill("", 0)
      "Columns by their names instead, where the file names them"
      annotation (Dialog(group="Table data"));
    parameter Modelica.Blocks.Types.Smoothness smoothness =
      Modelica.Blocks.Types.Smoothness.LinearSegments "Smoothness of table interpolation"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Blocks.Types.Extrapolation extrapolation =
      Modelica.Blocks.Types.Extrapolation.LastTwoPoints
      "Extrapolation of data outside the definition range"
      annotation (Dialog(group="Table data interpretation"));
    parameter Real offset[:] = {0} "Offsets of output signals"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Units.SI.Time startTime = 0
      "Output = offset for time < startTime"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Units.SI.Time shiftTime = startTime
      "Shift time of first table column"
      annotation (Dialog(group="Table data interpretation"));
    parameter Modelica.Units.SI.Time timeScale(min=Modelica.Constants.eps) = 1
      "Time scale of first table column"
      annotation (Dialog(group="Table data interpretation"), Evaluate=true);
    final parameter KVReader.Tables.INITable table = KVReader.Tables.INITable(file, section, true,
      smoothness, extrapolation) "The table object";
    final parameter Integer columnNumbers[nout] = {if size(columnNames, 1) > 0 then
      KVReader.Tables.INI.getColumn(table, columnNames[i]) else columns[i] for i in 1:nout}
      "The columns read, by number";
    final parameter Modelica.Units.SI.Time t_min = shiftTime + timeScale*
      KVReader.Tables.INI.minimumAbscissa(table) "Minimum abscissa value defined in table";
    final parameter Modelica.Units.SI.Time t_max = shiftTime + timeScale*
      KVReader.Tables.INI.maximumAbscissa(table) "Maximum abscissa value defined in table";
  protected
    final parameter Real p_offset[nout] = (if size(offset, 1) == 1 then ones(nout)*offset[1]
       else offset) "Offsets of output signals";
    Real timeScaled "Scaled time, the table's abscissa";
    discrete Real nextEventScaled(start=0, fixed=true) "Next event of the table, scaled";
    discrete Modelica.Units.SI.Time nextEvent(start=0, fixed=true) "Next time event";

  equation
    timeScaled = (time - shiftTime)/timeScale;
    when {time >= pre(nextEvent), initial()} then
      nextEventScaled = KVReader.Tables.INI.nextEvent(table, timeScaled);
      nextEvent = if time < startTime then startTime elseif nextEventScaled >=
        Modelica.Constants.inf then Modelica.Constants.inf else shiftTime + timeScale*
        nextEventScaled;
    end when;
    for i in 1:nout loop
      y[i] = p_offset[i] + (if time < startTime then 0 else KVReader.Tables.INI.getValue(table,
        columnNumbers[i], timeScaled));
    end for;
    annotation (Documentation(info="<html>
<p>
The columns <code>columns</code> (or those named <code>columnNames</code>) of the time table
in a section of an INI file, interpolated at the time as
<code>Modelica.Blocks.Tables.CombiTimeTable</code> does:
<code>y = offset + table((time - shiftTime)/timeScale)</code> from <code>startTime</code> on,
and <code>y = offset</code> before it, with time events at the start time, at every jump (two
equal successive times in the file) and, for linear and constant segments, at every row, as
CombiTimeTable with <code>timeEvents=Always</code>. Give <code>fileName</code>, or a file
object of the model as <code>file=...</code>.
</p>
</html>"));
  end INITimeTable;

  package Internal "Parts of the table blocks"
    extends Modelica.Icons.InternalPackage;

    partial block TableIcon "Icon of the table blocks: a grid with a curve, the file's format"
      parameter String format = "" "Format of the file, shown in the icon";
      parameter Boolean timeTable = false "= true: a clock in the icon";
      annotation (Icon(coordinateSystem(preserveAspectRatio=true,
        extent={{-100,-100},{100,100}}), graphics={
          Rectangle(extent={{-60,60},{60,-60}}, lineColor={0,0,0}, fillColor={255,255,255},
            fillPattern=FillPattern.Solid),
          Line(points={{-60,30},{60,30}}, color={0,0,0}),
          Line(points={{-60,0},{60,0}}, color={0,0,0}),
          Line(points={{-60,-30},{60,-30}}, color={0,0,0}),
          Line(points={{-20,60},{-20,-60}}, color={0,0,0}),
          Line(points={{20,60},{20,-60}}, color={0,0,0}),
          Rectangle(extent={{-60,60},{-20,-60}}, lineColor={0,0,0}, fillColor={255,255,0},
            fillPattern=FillPattern.Solid),
          Line(points={{-50,-50},{-10,-20},{20,10},{50,50}}, color={0,0,255}, thickness=0.5,
            smooth=Smooth.Bezier),
          Text(extent={{-100,-64},{100,-96}}, textString="%format", textColor={0,0,0}),
          Ellipse(visible=timeTable, extent={{24,-24},{56,-56}}, lineColor={0,0,0},
            fillColor={255,255,255}, fillPattern=FillPattern.Solid),
          Line(visible=timeTable, points={{40,-40},{40,-28}}, color={0,0,0}),
          Line(visible=timeTable, points={{40,-40},{50,-40}}, color={0,0,0})}));
    end TableIcon;
  end Internal;

  annotation (Documentation(info="<html>
<p>
Tables read from parameter files and interpolated as the table blocks of the Modelica Standard
Library interpolate them: a pump or fan curve, an efficiency characteristic, a load profile.
The table object keeps the table, so its length comes from the file and is never needed when
the model is translated. Use the blocks
<a href=\"modelica://KVReader.Tables.JSONTable1D\">JSONTable1D</a>,
<a href=\"modelica://KVReader.Tables.JSONTimeTable\">JSONTimeTable</a>,
<a href=\"modelica://KVReader.Tables.INITable1D\">INITable1D</a> and
<a href=\"modelica://KVReader.Tables.INITimeTable\">INITimeTable</a> in a diagram, or the
table objects with their functions in equations
(see <a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and tables</a>).
</p>
</html>"));
end Tables;
