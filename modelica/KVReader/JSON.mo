within KVReader;
package JSON "Read values from a JSON parameter file by dotted path"
  extends Modelica.Icons.FunctionsPackage;

  pure function getReal "Real number at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as controller.limits.max";
    input Real default = 0 "Value read when the path is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output Real value "The number, with . as the decimal separator";
  algorithm
    if useDefault and not hasValue(file, path) then
      value := default;
    else
      value := readReal(file, path);
    end if;
    annotation (Documentation(info="<html>
<p>
The value that <code>path</code> names, as a real number. <code>2.5</code>,
<code>&quot;2.5&quot;</code>, <code>-1e-3</code> and <code>12</code> are read; the decimal
separator is always <code>.</code>, whatever the language settings of the computer. An empty
value (<code>&quot;&quot;</code>) reads as 0.
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the path names nothing in
the file: <code>KVReader.JSON.getReal(file, &quot;pump.gain&quot;, default=0.5,
useDefault=true)</code> gives 0.5 for a file without <code>pump.gain</code>. A value that is in
the file is read as always, and a value that is not a number still stops with its message, so
a default never hides a typing error in a value (see
<a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>).
Without <code>useDefault=true</code>, <code>default</code> is not used.
</p>
<p>
Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names no value, and with <code>Error when
reading double value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> when the
whole value is not a number (<code>1450 rpm</code>, <code>true</code>).
</p>
</html>"));
  end getReal;

  pure function getInteger "Integer at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as sensor.stages";
    input Integer default = 0
      "Value read when the path is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output Integer value "The integer";
  algorithm
    if useDefault and not hasValue(file, path) then
      value := default;
    else
      value := readInteger(file, path);
    end if;
    annotation (Documentation(info="<html>
<p>
The value that <code>path</code> names, as an integer: decimal digits with an optional sign.
An empty value reads as 0; a value above 2147483647 reads as 2147483647 and one below
-2147483648 as -2147483648, without a message. Use <code>annotation(Evaluate=true)</code> on a parameter that sizes an array
(see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>).
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the path names nothing in
the file, as for <a href=\"modelica://KVReader.JSON.getReal\">getReal</a>; a value in the file
that is not an integer still stops with its message.
</p>
<p>
Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names no value, and with <code>Error when
reading int value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> when the
whole value is not an integer (<code>2.0</code>, <code>1e3</code>, <code>0x10</code>).
</p>
</html>"));
  end getInteger;

  pure function getString "Text at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pump.name";
    input String default = "" "Text read when the path is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output String value "The text, exactly as it stands in the file";
  algorithm
    if useDefault and not hasValue(file, path) then
      value := default;
    else
      value := readString(file, path);
    end if;
    annotation (Documentation(info="<html>
<p>
The value that <code>path</code> names, as text: the characters between the double quotes, or
an unquoted value such as <code>true</code> or <code>2.5</code> as it is written. On a file
read as standard JSON (the default of <a href=\"modelica://KVReader.JSONFile\">JSONFile</a>)
escape sequences are decoded: <code>&quot;C:\\\\data&quot;</code> reads as
<code>C:\\data</code>. On a file read in the reader's own dialect they are not: a backslash
stays in the text (see <a href=\"modelica://KVReader.UsersGuide.JSONForms\">JSON forms</a>).
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the path names nothing in
the file, as for <a href=\"modelica://KVReader.JSON.getReal\">getReal</a>.
</p>
<p>
Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names no value.
</p>
</html>"));
  end getString;

  pure function getBoolean "Boolean at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pump.enabled";
    input Boolean default = false
      "Value read when the path is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output Boolean value "true or false";
  algorithm
    if useDefault and not hasValue(file, path) then
      value := default;
    else
      value := readBoolean(file, path);
    end if;
    annotation (Documentation(info="<html>
<p>
The value that <code>path</code> names, as a Boolean: the JSON words <code>true</code> and
<code>false</code>, or a string that holds exactly one of them (<code>&quot;true&quot;</code>).
Upper case, blanks around the word and numbers such as <code>1</code> are not Booleans.
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the path names nothing in
the file, as for <a href=\"modelica://KVReader.JSON.getReal\">getReal</a>.
</p>
<p>
Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names no value, and with <code>Error when
reading boolean value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for any
other value (<code>1</code>, <code>&quot;yes&quot;</code>, <code>True</code>).
</p>
</html>"));
  end getBoolean;

  pure function hasValue "Whether a dotted path names something in the file"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pump.gain";
    output Boolean present "= true: the path names a value, an object or an array";
  external "C" present = KV_hasElementInJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
<code>true</code> when <code>path</code> names anything in the file: a value
(<code>null</code> too), an object or an array; <code>false</code> otherwise. Never stops the
simulation. It lets a model choose what to do about a name that a file may leave out, for
example
</p>
<pre>
  <b>parameter</b> Boolean hasLimits = KVReader.JSON.hasValue(file, &quot;controller.limits&quot;);
</pre>
<p>
For a single value with a fallback the getters' <code>default</code> is shorter (see
<a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>).
</p>
</html>"));
  end hasValue;

  pure function getArraySize "Number of elements of an array at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as setpoint.levels";
    output Integer n "Number of elements of the array";
  external "C" n = KV_getArraySizeFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The number of elements of the array that <code>path</code> names: 3 for
<code>&quot;levels&quot;: [0.2, 0.5, 0.8]</code>, 0 for <code>[]</code>. A parameter that sizes
an array of the model needs <code>annotation(Evaluate=true)</code>:
</p>
<pre>
  <b>parameter</b> Integer n = KVReader.JSON.getArraySize(file, &quot;setpoint.levels&quot;)
    <b>annotation</b> (Evaluate=true);
  <b>parameter</b> Real levels[n] = KVReader.JSON.getRealArray(file, &quot;setpoint.levels&quot;, n);
</pre>
<p>
(see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>, also
for tools that do not read files while they translate a model).
</p>
<p>
Arrays are read from files read as standard JSON, the default of
<a href=\"modelica://KVReader.JSONFile\">JSONFile</a>; the reader's own dialect keeps no array
elements. Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names nothing, and with <code>Error when reading
array &quot;<i>path</i>&quot; from file &quot;<i>file</i>&quot;</code> when it names something
that is not an array, or when the file was read in the dialect.
</p>
</html>"));
  end getArraySize;

  pure function getRealArray "Real numbers of an array at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as setpoint.levels";
    input Integer n "Number of elements, as getArraySize gives it";
    output Real values[n] "The elements in order, with . as the decimal separator";
  external "C" KV_getDoubleArrayFromJSON(file, path, values, size(values, 1))
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the array that <code>path</code> names, as real numbers read as
<a href=\"modelica://KVReader.JSON.getReal\">getReal</a> reads one: <code>[0.2, 0.5,
0.8]</code> gives <code>{0.2, 0.5, 0.8}</code>. The first element of the file is
<code>values[1]</code>, and is named <code>setpoint.levels[0]</code> in a path, since JSON
counts from 0.
</p>
<p>
The array must hold exactly <code>n</code> elements; take <code>n</code> from
<a href=\"modelica://KVReader.JSON.getArraySize\">getArraySize</a> or fix it in the model.
Stops with the messages of <code>getArraySize</code>, with <code>Error when reading array
&quot;<i>path</i>&quot; from file &quot;<i>file</i>&quot;: <i>k</i> elements, <i>n</i>
expected</code> when the array holds another number of elements, with <code>Error when reading
double value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for an element
that is not a number, and with <code>Error when reading element
&quot;<i>path</i>[<i>i</i>]&quot; from file &quot;<i>file</i>&quot;</code> for an element that
is an object or an array.
</p>
</html>"));
  end getRealArray;

  pure function getIntegerArray "Integers of an array at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as sensor.stages";
    input Integer n "Number of elements, as getArraySize gives it";
    output Integer values[n] "The elements in order";
  external "C" KV_getIntArrayFromJSON(file, path, values, size(values, 1))
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the array that <code>path</code> names, as integers read as
<a href=\"modelica://KVReader.JSON.getInteger\">getInteger</a> reads one. Stops with the
messages of <a href=\"modelica://KVReader.JSON.getRealArray\">getRealArray</a>, and with
<code>Error when reading int value &quot;<i>value</i>&quot; from file
&quot;<i>file</i>&quot;</code> for an element that is not an integer.
</p>
</html>"));
  end getIntegerArray;

  pure function getBooleanArray "Booleans of an array at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pumps.enabled";
    input Integer n "Number of elements, as getArraySize gives it";
    output Boolean values[n] "The elements in order";
  external "C" KV_getBooleanArrayFromJSON(file, path, values, size(values, 1))
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the array that <code>path</code> names, as Booleans read as
<a href=\"modelica://KVReader.JSON.getBoolean\">getBoolean</a> reads one:
<code>[true, false, true]</code>. Stops with the messages of
<a href=\"modelica://KVReader.JSON.getRealArray\">getRealArray</a>, and with <code>Error when
reading boolean value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for an
element that is neither <code>true</code> nor <code>false</code>.
</p>
</html>"));
  end getBooleanArray;

  pure function getStringArray "Texts of an array at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pumps.names";
    input Integer n "Number of elements, as getArraySize gives it";
    output String values[n] "The elements in order, as text";
  external "C" KV_getStringArrayFromJSON(file, path, values, size(values, 1))
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the array that <code>path</code> names, as text read as
<a href=\"modelica://KVReader.JSON.getString\">getString</a> reads one:
<code>[&quot;inlet&quot;, &quot;outlet&quot;]</code> gives
<code>{&quot;inlet&quot;, &quot;outlet&quot;}</code>, and a number element its text. Stops with
the messages of <a href=\"modelica://KVReader.JSON.getRealArray\">getRealArray</a> on the
array and its length, and for an element that is an object or an array.
</p>
</html>"));
  end getStringArray;

  pure function getMatrixSize "Numbers of rows and columns of a table at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pump.curve";
    output Integer dimensions[2] "Number of rows, then number of columns";
  algorithm
    (dimensions[1], dimensions[2]) := readMatrixSize(file, path);
    annotation (Documentation(info="<html>
<p>
The size of the table that <code>path</code> names, an array of rows that are arrays of
numbers of one length: <code>{3, 2}</code> for <code>&quot;curve&quot;: [[0, 0], [1000, 0.4],
[2000, 1.1]]</code>, three rows of two columns. A table of no rows, <code>[]</code>, gives
<code>{0, 0}</code>. The two numbers come as one array so that both can be given to
parameters, which take a single result of a function:
</p>
<pre>
  <b>parameter</b> Integer curveSize[2] = KVReader.JSON.getMatrixSize(file, &quot;pump.curve&quot;)
    <b>annotation</b> (Evaluate=true);
  <b>parameter</b> Real curve[curveSize[1], curveSize[2]] =
    KVReader.JSON.getRealMatrix(file, &quot;pump.curve&quot;, curveSize[1], curveSize[2]);
</pre>
<p>
(see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>).
Stops with the messages of <a href=\"modelica://KVReader.JSON.getArraySize\">getArraySize</a>,
with <code>Error when reading array &quot;<i>path</i>[<i>i</i>]&quot; from file
&quot;<i>file</i>&quot;</code> for a row that is no array, and with <code>Error when reading
array &quot;<i>path</i>[<i>i</i>]&quot; from file &quot;<i>file</i>&quot;: <i>k</i> elements,
<i>m</i> expected</code> for a row of another length than the first.
</p>
</html>"));
  end getMatrixSize;

  pure function getRealMatrix "Real numbers of a table at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pump.curve";
    input Integer rows "Number of rows, as getMatrixSize gives it";
    input Integer columns "Number of columns, as getMatrixSize gives it";
    output Real values[rows, columns] "The table, row i of the file in values[i, :]";
  external "C" KV_getDoubleMatrixFromJSON(file, path, values, size(values, 1), size(values, 2))
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The table that <code>path</code> names, an array of <code>rows</code> arrays of
<code>columns</code> numbers each, read as <a href=\"modelica://KVReader.JSON.getReal\">getReal</a>
reads one number. The file's rows are the rows of the result:
<code>[[0, 0], [1000, 0.4], [2000, 1.1]]</code> gives
<code>[0, 0; 1000, 0.4; 2000, 1.1]</code>, which is the form of the <code>table</code>
parameter of <code>Modelica.Blocks.Tables.CombiTable1Ds</code>
(see <a href=\"modelica://KVReader.Examples.PumpCurveJSON\">Examples.PumpCurveJSON</a>).
</p>
<p>
Stops with the messages of <a href=\"modelica://KVReader.JSON.getMatrixSize\">getMatrixSize</a>,
with <code>Error when reading array &quot;<i>path</i>&quot; from file &quot;<i>file</i>&quot;:
<i>k</i> elements, <i>n</i> expected</code> when the table holds another number of rows than
<code>rows</code>, with the same message for the row <code>path[<i>i</i>]</code> when a row
holds another number of elements than <code>columns</code>, and with <code>Error when reading
double value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for an element
that is not a number.
</p>
</html>"));
  end getRealMatrix;

  pure function getIntegerMatrix "Integers of a table at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as plant.connections";
    input Integer rows "Number of rows, as getMatrixSize gives it";
    input Integer columns "Number of columns, as getMatrixSize gives it";
    output Integer values[rows, columns] "The table, row i of the file in values[i, :]";
  external "C" KV_getIntMatrixFromJSON(file, path, values, size(values, 1), size(values, 2))
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The table that <code>path</code> names, as integers read as
<a href=\"modelica://KVReader.JSON.getInteger\">getInteger</a> reads one, row by row as
<a href=\"modelica://KVReader.JSON.getRealMatrix\">getRealMatrix</a> reads them. Stops with the
messages of <code>getRealMatrix</code>, and with <code>Error when reading int value
&quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for an element that is not an
integer.
</p>
</html>"));
  end getIntegerMatrix;

protected
  pure function readReal "Real number at a dotted path, without a default"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots";
    output Real value "The number";
  external "C" value = KV_getDoubleFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.JSON.getReal\">getReal</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getReal</code>.
</p>
</html>"));
  end readReal;

  pure function readInteger "Integer at a dotted path, without a default"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots";
    output Integer value "The integer";
  external "C" value = KV_getIntFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.JSON.getInteger\">getInteger</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getInteger</code>.
</p>
</html>"));
  end readInteger;

  pure function readString "Text at a dotted path, without a default"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots";
    output String value "The text";
  external "C" value = KV_getStringFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.JSON.getString\">getString</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getString</code>.
</p>
</html>"));
  end readString;

  pure function readBoolean "Boolean at a dotted path, without a default"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots";
    output Boolean value "true or false";
  external "C" value = KV_getBooleanFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.JSON.getBoolean\">getBoolean</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getBoolean</code>.
</p>
</html>"));
  end readBoolean;

  pure function readMatrixSize "Numbers of rows and columns of a table at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots";
    output Integer rows "Number of rows";
    output Integer columns "Number of columns";
  external "C" KV_getMatrixSizeFromJSON(file, path, rows, columns)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of a table's size, as two numbers, which
<a href=\"modelica://KVReader.JSON.getMatrixSize\">getMatrixSize</a> returns as one array; it
stops with the messages told there. Models call <code>getMatrixSize</code>.
</p>
</html>"));
  end readMatrixSize;

  annotation (Documentation(info="<html>
<p>
Functions that read the values of a <a href=\"modelica://KVReader.JSONFile\">JSONFile</a>. A
value is named by the names of the objects around it and its own name, joined by dots: in
</p>
<pre>
{
  &quot;controller&quot;: {
    &quot;limits&quot;: {
      &quot;max&quot;: 1.0
    },
    &quot;enabled&quot;: true,
    &quot;levels&quot;: [0.2, 0.5, 0.8]
  }
}
</pre>
<p>
<code>KVReader.JSON.getReal(file, &quot;controller.limits.max&quot;)</code> gives 1.0,
<code>KVReader.JSON.getBoolean(file, &quot;controller.enabled&quot;)</code> gives
<code>true</code> and <code>KVReader.JSON.getRealArray(file, &quot;controller.levels&quot;,
3)</code> gives <code>{0.2, 0.5, 0.8}</code>. The whole path must match, and names are compared
exactly, upper and lower case apart.
<a href=\"modelica://KVReader.UsersGuide.JSONFiles\">JSON files</a> tells which parts of a JSON
file can be read, and <a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and
defaults</a> how to read arrays, tables, Booleans and values that a file may leave out.
</p>
</html>"));
end JSON;
